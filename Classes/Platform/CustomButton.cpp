/*
 * Builds menu buttons out of cached sprite frames and runs their three callbacks in order when
 * pressed. Both create functions check the normal frame, make the image sprites and hand them to
 * one shared builder, which returns null if the item cannot be set up. Callers therefore have to
 * test the result before using it. On a press, activate works from its own copies of the
 * callbacks, so what they do to the button does not disturb the sequence.
 */
#include "Platform/CustomButton.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr engine::Color3B kPressedGrey(166, 166, 166);

engine::RefPtr<CustomButton> build(const engine::RefPtr<engine::Sprite>& normal,
                                   const engine::RefPtr<engine::Sprite>& selected,
                                   const engine::RefPtr<engine::Sprite>& disabled,
                                   CustomButton::Callback selector, CustomButton::Callback before,
                                   CustomButton::Callback after)
{
    engine::RefPtr<CustomButton> button = engine::makeRef<CustomButton>();
    // The normal image is the one required here; the one-frame create passes null for the disabled
    // image.
    if (!normal || !button->init(normal, selected, disabled, std::move(selector))) {
        return nullptr;
    }
    button->setBeforeCallback(std::move(before));
    button->setAfterCallback(std::move(after));
    return button;
}

// Whether the frame exists; one log line when it does not.
bool haveFrame(const std::string& frameName)
{
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        return true;
    }
    engine::logError("CustomButton: no sprite frame %s", frameName.c_str());
    return false;
}

} // namespace

engine::RefPtr<CustomButton> CustomButton::create(const std::string& frameName, Callback selector,
                                                  Callback before, Callback after)
{
    if (!haveFrame(frameName)) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName(frameName);
    // A second sprite of the same frame, so that the grey tint stays off the normal image.
    engine::RefPtr<engine::Sprite> selected = engine::Sprite::createWithSpriteFrameName(frameName);
    selected->setColor(kPressedGrey);
    return build(normal, selected, nullptr, std::move(selector), std::move(before), std::move(after));
}

engine::RefPtr<CustomButton> CustomButton::create(const std::string& normalFrame,
                                                  const std::string& selectedFrame, Callback selector,
                                                  Callback before, Callback after)
{
    if (!haveFrame(normalFrame)) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName(normalFrame);
    engine::RefPtr<engine::Sprite> selected = engine::Sprite::createWithSpriteFrameName(selectedFrame);
    // The disabled image shows the same frame as the selected one but is a separate sprite, since
    // the item holds its images as nodes of their own.
    engine::RefPtr<engine::Sprite> disabled = engine::Sprite::createWithSpriteFrameName(selectedFrame);
    return build(normal, selected, disabled, std::move(selector), std::move(before), std::move(after));
}

void CustomButton::activate()
{
    // Without an action the hooks do not run either, and a disabled button ignores the call.
    if (!isEnabled() || !getCallback()) {
        return;
    }
    // The hooks and the action may remove the button (a box closing itself): keep it meanwhile,
    // and keep the hooks, which a callback may replace.
    engine::RefPtr<CustomButton> keep(this);
    // All three are copied before the first one runs. A before hook that replaces the action or
    // disables the button therefore affects the next press, not this one.
    Callback before = m_before;
    Callback selector = getCallback();
    Callback after = m_after;
    if (before) {
        before(this);
    }
    selector(this);
    if (after) {
        after(this);
    }
}
