/*
 * Builds a full-window button with a picture above it, and takes both away again at the first
 * touch. init loads the atlas before it makes sprites from its frames, and puts the button in a
 * menu so that touches reach closeHelp. That starts one fade on the button and one on the picture,
 * each ending in removeHelp; whichever ends first takes the layer off its parent. m_closing and
 * the parent check keep repeated calls from doing this twice.
 */
#include "Platform/HelpLayer.h"

#include "Platform/CommonFunction.h"
#include "Platform/NativeInterface.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

const char* const kBackgroundFrame = "help_back.png";
const char* const kPictureFrame = "help_help.png";
// The tablet layout draws the help a little smaller.
constexpr float kIPadShare = 0.9f;

// Each axis is scaled on its own, so the proportions may change: a 100 × 200 frame in a 400 × 400
// window gets scales 4 and 2. An empty sprite is left unscaled, which avoids dividing by zero; a
// null one is returned for init to refuse.
engine::RefPtr<engine::Sprite> stretchedBackground(const engine::Size& window)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    if (sprite && sprite->getContentSize().width > 0 && sprite->getContentSize().height > 0) {
        sprite->setScaleX(window.width / sprite->getContentSize().width);
        sprite->setScaleY(window.height / sprite->getContentSize().height);
    }
    return sprite;
}

} // namespace

engine::RefPtr<HelpLayer> HelpLayer::create()
{
    engine::RefPtr<HelpLayer> made = engine::makeRef<HelpLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool HelpLayer::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    m_scaleRate = CommonFunction::getScaleRate();
    m_adjustRate = CommonFunction::getAdjustRate();
    if (engine::Director::getInstance()->getTargetPlatform() == engine::TargetPlatform::IPad) {
        m_scaleRate *= kIPadShare;
        m_adjustRate *= kIPadShare;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);

    engine::RefPtr<engine::Sprite> normal = stretchedBackground(window);
    engine::RefPtr<engine::Sprite> selected = stretchedBackground(window);
    engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithSpriteFrameName(kPictureFrame);
    // Checked before anything is added, so a failed init leaves no children and create answers
    // null.
    if (!normal || !selected || !picture) {
        return false;
    }
    engine::RefPtr<engine::MenuItemSprite> background =
        engine::MenuItemSprite::create(normal, selected, [this](engine::Ref*) { closeHelp(); });
    if (!background) {
        return false;
    }
    // The item takes the picture's own size; it must cover the stretched picture, so that a touch
    // anywhere in the window closes the help.
    background->setContentSize(window);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({background});
    menu->setPosition(centre);
    addChild(menu, kBackgroundTag, kBackgroundTag);

    picture->setScale(m_scaleRate);
    picture->setPosition(centre);
    addChild(picture, kPictureTag, kPictureTag);
    return true;
}

void HelpLayer::closeHelp()
{
    // A second touch during the fades would otherwise start another pair of them.
    if (m_closing) {
        return;
    }
    m_closing = true;
    auto fadeThenRemove = [this](float seconds) {
        return engine::Sequence::create(
            {engine::FadeOut::create(seconds), engine::CallFunc::create([this] { removeHelp(); })});
    };
    if (engine::Node* menu = getChildByTag(kBackgroundTag)) {
        // The fade runs on the menu's items rather than on the menu. With both children present
        // the picture's 0.2 s ends before the background's 0.3 s, so the layer normally leaves
        // after 0.2 s.
        for (const auto& item : menu->getChildren()) {
            item->runAction(fadeThenRemove(kBackgroundFadeSeconds));
        }
    }
    if (engine::Node* picture = getChildByTag(kPictureTag)) {
        picture->runAction(fadeThenRemove(kPictureFadeSeconds));
    }
}

void HelpLayer::removeHelp()
{
    if (!getParent()) {
        return;
    }
    // Leaving with cleanup stops the other fade, so this runs once.
    engine::RefPtr<HelpLayer> keep(this);
    removeFromParentAndCleanup(true);
    EngineExt::NativeInterface::showIconAd(1, true);
}
