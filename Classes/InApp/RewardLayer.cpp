/*
 * Builds a dark veil with a menu of two items on it, the picture and the button, sized to the
 * window. Both items close the layer through hideThis(), and the button then goes on to the store.
 */
#include "InApp/RewardLayer.h"

#include "InApp/AppStoreUtil.h"
#include "Platform/VisibleRect.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kPictureFrame = "ad_word.png";
const char* const kButtonFrame = "btn_ad.png";
const engine::Color3B kPressedTint(166, 166, 166);
// The picture leaves this much of the window's height free.
constexpr float kPictureMargin = 100;

} // namespace

engine::RefPtr<RewardLayer> RewardLayer::create()
{
    engine::RefPtr<RewardLayer> made = engine::makeRef<RewardLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool RewardLayer::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kVeilOpacity)), 0, kVeilTag);

    engine::RefPtr<engine::MenuItemSprite> picture = engine::MenuItemSprite::createWithSpriteFrameNames(
        kPictureFrame, kPictureFrame, "", [this](engine::Ref*) { hideThis(); });
    engine::RefPtr<engine::Sprite> pressed = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
    engine::RefPtr<engine::MenuItemSprite> button;
    // The pressed look is a second sprite of the same frame, tinted darker. Without that frame
    // button stays null and the check below makes init() fail.
    if (pressed) {
        pressed->setColor(kPressedTint);
        button = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(kButtonFrame),
                                                pressed, [this](engine::Ref*) { okButtonClicked(); });
    }
    // The height divides in the scale below, so an empty picture has to be turned away here.
    if (!picture || !button || picture->getContentSize().height <= 0) {
        return false;
    }
    const float window = engine::Director::getInstance()->getWinSize().height;
    // A window 740 high and a picture 1280 high give (740 - 100) / 1280 = 0.5.
    const float scale = (window - kPictureMargin) / picture->getContentSize().height;
    picture->setScale(scale);
    picture->setPosition(VisibleRect::center());
    picture->setTag(kPictureTag);
    button->setScale(scale);
    // Taken after scale and position are set, because the bounding box reflects both. The button's
    // own scale is likewise set before its height is used.
    const float pictureBottom = picture->getBoundingBox().getMinY();
    button->setPosition(
        engine::Vec2(VisibleRect::center().x, pictureBottom + 1.5f * button->getBoundingBox().size.height));
    button->setTag(kButtonTag);

    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({picture, button});
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuTag, kMenuTag);
    return true;
}

void RewardLayer::okButtonClicked()
{
    hideThis();
    AppStoreUtil::sharedAppStoreUtil()->showFreeUpdate();
}

void RewardLayer::hideThis()
{
    // With a handler set the layer does not hide itself; hiding is then the handler's job.
    if (m_closeHandler) {
        m_closeHandler();
    } else {
        setVisible(false);
    }
}
