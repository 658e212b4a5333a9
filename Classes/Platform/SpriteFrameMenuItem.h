// A menu item of sprite frames that shrinks or grows and changes colour while pressed: pressing
// scales it to its scale × the selected ratio in 0.1 s and shows the selected colour; releasing
// scales it back in 0.1 s and restores the colour; activating puts scale and colour back at once.
#pragma once

#include "engine/input/MenuItemSprite.h"

#include <string>

class SpriteFrameMenuItem : public engine::MenuItemSprite {
public:
    using Callback = engine::MenuItem::Callback;

    // The tag of the press-scale action.
    static constexpr int kPressScaleActionTag = 0x5F4D;
    // Seconds of the press and release scale.
    static constexpr float kPressScaleSeconds = 0.1f;

    // Sprites of the named frames; an empty name gives no image. Null when the normal frame is
    // missing.
    static engine::RefPtr<SpriteFrameMenuItem> create(const std::string& normalFrame,
                                                      const std::string& selectedFrame,
                                                      const std::string& disabledFrame, Callback selector);
    static engine::RefPtr<SpriteFrameMenuItem> create(const std::string& normalFrame,
                                                      const std::string& selectedFrame, Callback selector);
    static engine::RefPtr<SpriteFrameMenuItem> create(const std::string& normalFrame,
                                                      const std::string& selectedFrame,
                                                      const std::string& disabledFrame);

    void setSelectedScaleRatio(float ratio) { m_selectedScaleRatio = ratio; }
    float getSelectedScaleRatio() const { return m_selectedScaleRatio; }
    void setSelectedColor(const engine::Color3B& color) { m_selectedColor = color; }
    const engine::Color3B& getSelectedColor() const { return m_selectedColor; }

    void selected() override;
    void unselected() override;
    void activate() override;

private:
    void runPressScale(float scale);

    float m_selectedScaleRatio = 1.0f;
    float m_rememberedScale = 1.0f;
    engine::Color3B m_rememberedColor = engine::Color3B(255, 255, 255);
    engine::Color3B m_selectedColor = engine::Color3B(255, 255, 255);
    // Whether a press has remembered scale and colour yet.
    bool m_haveRemembered = false;
};
