/*
 * Builds menu buttons from sprite frame names and gives them a pressed look by scaling and
 * tinting. A press remembers the item's own scale and colour, a release animates the scale back,
 * and activation restores both at once before the callback runs. The scale animation carries a
 * tag, by which the next event finds and stops it.
 */
#include "Platform/SpriteFrameMenuItem.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// An empty name means that the item has no picture for that state.
engine::RefPtr<engine::Sprite> spriteOrNone(const std::string& frameName)
{
    return frameName.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frameName);
}

} // namespace

engine::RefPtr<SpriteFrameMenuItem> SpriteFrameMenuItem::create(const std::string& normalFrame,
                                                                const std::string& selectedFrame,
                                                                const std::string& disabledFrame,
                                                                Callback selector)
{
    // Only the normal frame is required; checking it first gives a log line that names the missing
    // frame.
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(normalFrame)) {
        engine::logError("SpriteFrameMenuItem: no sprite frame \"%s\"", normalFrame.c_str());
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> normal = spriteOrNone(normalFrame);
    engine::RefPtr<SpriteFrameMenuItem> item = engine::makeRef<SpriteFrameMenuItem>();
    if (!item->init(normal, spriteOrNone(selectedFrame), spriteOrNone(disabledFrame), std::move(selector))) {
        return nullptr;
    }
    return item;
}

engine::RefPtr<SpriteFrameMenuItem> SpriteFrameMenuItem::create(const std::string& normalFrame,
                                                                const std::string& selectedFrame,
                                                                Callback selector)
{
    return create(normalFrame, selectedFrame, std::string(), std::move(selector));
}

engine::RefPtr<SpriteFrameMenuItem> SpriteFrameMenuItem::create(const std::string& normalFrame,
                                                                const std::string& selectedFrame,
                                                                const std::string& disabledFrame)
{
    return create(normalFrame, selectedFrame, disabledFrame, nullptr);
}

void SpriteFrameMenuItem::runPressScale(float scale)
{
    engine::RefPtr<engine::ScaleTo> action = engine::ScaleTo::create(kPressScaleSeconds, scale);
    action->setTag(kPressScaleActionTag);
    runAction(action);
}

void SpriteFrameMenuItem::selected()
{
    engine::MenuItemSprite::selected();
    if (!isEnabled()) {
        return;
    }
    // Pressed again while the release still scales back: keep what was remembered at the first
    // press, so the item never creeps smaller.
    if (getActionByTag(kPressScaleActionTag)) {
        stopActionByTag(kPressScaleActionTag);
    } else {
        // Taken only when no scale animation is running, since only then is the current scale the
        // item's own, such as the factor SettingLayer shrank it by.
        m_rememberedScale = getScale();
        m_rememberedColor = getColor();
    }
    m_haveRemembered = true;
    // Worked out from the remembered scale, not the current one: with 0.8 remembered and a ratio
    // of 0.9, each quick press aims at 0.72.
    runPressScale(m_rememberedScale * m_selectedScaleRatio);
    setColor(m_selectedColor);
}

void SpriteFrameMenuItem::unselected()
{
    engine::MenuItemSprite::unselected();
    if (!isEnabled()) {
        return;
    }
    // Stops a press still shrinking the item, so that two animations do not pull its scale in
    // opposite directions.
    stopActionByTag(kPressScaleActionTag);
    runPressScale(m_rememberedScale);
    setColor(m_rememberedColor);
}

void SpriteFrameMenuItem::activate()
{
    if (!isEnabled()) {
        return;
    }
    stopActionByTag(kPressScaleActionTag);
    // An item activated without a press first (by the program) keeps its own scale and colour.
    if (m_haveRemembered) {
        setScale(m_rememberedScale);
        setColor(m_rememberedColor);
    }
    // Comes last, so the callback finds the item restored, and nothing here touches the item after
    // a callback that may remove it.
    engine::MenuItemSprite::activate();
}
