/*
 * Builds the notice for a picked-up stone from the bottom up: button, text, then the picture in
 * whatever height is left. The stone index selects both name and picture from one table, and it is
 * checked before each look-up. There is no delegate: the button simply removes the notice.
 */
#include "Menus/StoneCollectLayer.h"

#include "Platform/CommonFunction.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

namespace {

const char* const kTextFormat = "%s\n　を　てにいれた！";
const char* const kYesFrame = "main_btn_yes.png";
const char* const kButtonSound = "SE_Button.mp3";

// The picture numbers do not follow the index (index 0 uses picture 4), so name and picture are
// kept together here.
struct Stone {
    const char* name;
    const char* frameName;
};

// By stone index (coin kind − 1).
const Stone kStones[StoneCollectLayer::kStoneCount] = {
    {"赤い石", "main_item_gem_4.png"},     {"緑の石", "main_item_gem_1.png"},
    {"青い石", "main_item_gem_3.png"},     {"黄色い石", "main_item_gem_2.png"},
    {"クリスタル", "main_item_gem_5.png"},
};

bool isStoneIndex(int index)
{
    return index >= 0 && index < StoneCollectLayer::kStoneCount;
}

} // namespace

std::string StoneCollectLayer::stoneName(int stoneIndex)
{
    return isStoneIndex(stoneIndex) ? kStones[stoneIndex].name : "";
}

std::string StoneCollectLayer::stoneFrameName(int stoneIndex)
{
    return isStoneIndex(stoneIndex) ? kStones[stoneIndex].frameName : "";
}

engine::RefPtr<StoneCollectLayer> StoneCollectLayer::create(engine::Vec2 centre, int stoneIndex)
{
    engine::RefPtr<StoneCollectLayer> notice = engine::makeRef<StoneCollectLayer>();
    if (!notice->init(centre, stoneIndex)) {
        return nullptr;
    }
    return notice;
}

bool StoneCollectLayer::init(engine::Vec2 centre, int stoneIndex)
{
    // Checked before anything is built, because the table is read below without a further check;
    // create() then returns null.
    if (!isStoneIndex(stoneIndex)) {
        engine::logWarning("StoneCollectLayer: no stone %d, no notice", stoneIndex);
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (!initBox(centre, engine::Size(0.625f * window.width, 0.6666667f * window.height))) {
        return false;
    }
    const float width = frameWidth();
    const float height = frameHeight();

    engine::RefPtr<engine::MenuItemSprite> button =
        makeButton(kYesFrame, engine::menuCallback(this, &StoneCollectLayer::onClickOK));
    if (!button) {
        return false;
    }
    addButtonMenu({button}, 0);
    // The content size is unscaled, so the drawn height needs the button's scale.
    const float buttonHeight = button->getContentSize().height * button->getScaleY();

    char text[128];
    std::snprintf(text, sizeof(text), kTextFormat, kStones[stoneIndex].name);
    const engine::Size box = textBoxSize();
    engine::LabelTTF* label = addText(text, kFontSize, box, engine::Vec2(width / 2, 0));
    // The label's height is known only once it has its text, so it is added at 0 and then moved.
    // With a margin of 10, a button 40 high and a label 30 high its centre is at 10 + 20 + 30 = 60
    // and its top at 75.
    label->setPositionY(margin() + buttonHeight / 2 + label->getContentSize().height);

    engine::RefPtr<engine::Sprite> icon =
        engine::Sprite::createWithSpriteFrameName(kStones[stoneIndex].frameName);
    // Without a picture the notice still opens, with text and button only.
    if (icon) {
        // The frame is laid out in its picture's own size, which leaves the icon the band between
        // the text box and the top margin: a taller stone picture is drawn smaller, so that it never
        // covers the stone's name.
        const float textTop = label->getPositionY() + label->getContentSize().height / 2;
        // In a frame 150 high with margin 10 and the text's top at 75, the room is 65. A picture
        // 130 high is then drawn at half size; one that fits keeps its size.
        const float room = height - margin() - textTop;
        const float pictureHeight = icon->getContentSize().height;
        if (room > 0 && pictureHeight > room) {
            icon->setScale(room / pictureHeight);
        }
        // Half the drawn height below the top margin, so the picture's upper edge touches that
        // margin at any scale.
        icon->setPosition(engine::Vec2(width / 2, height - margin() - pictureHeight * icon->getScaleY() / 2));
        getFrame()->addChild(icon);
    }

    // A name too long for the frame widens it rather than running over its edges.
    widenFrame(label->getContentSize().width);
    return true;
}

void StoneCollectLayer::onClickOK(engine::Ref* sender)
{
    // A call from code passes null and closes the notice silently.
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    remove();
}
