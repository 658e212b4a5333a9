// A button of sprite frames with hooks around its action: pressing it runs the before hook, the
// action, then the after hook, each with the button as the sender. Either hook may be absent; a
// button without an action does nothing.
#pragma once

#include "engine/input/MenuItemSprite.h"

#include <string>

class CustomButton : public engine::MenuItemSprite {
public:
    using Callback = engine::MenuItem::Callback;

    // Normal image of the frame, selected image of the same frame tinted grey (166, 166, 166), no
    // disabled image. Null when the frame is missing.
    static engine::RefPtr<CustomButton> create(const std::string& frameName, Callback selector,
                                               Callback before = nullptr, Callback after = nullptr);
    // Normal, selected and disabled images from the frames (the disabled one shows the selected
    // frame).
    static engine::RefPtr<CustomButton> create(const std::string& normalFrame,
                                               const std::string& selectedFrame, Callback selector,
                                               Callback before, Callback after);

    void setBeforeCallback(Callback before) { m_before = std::move(before); }
    void setAfterCallback(Callback after) { m_after = std::move(after); }

    void activate() override;

private:
    Callback m_before;
    Callback m_after;
};
