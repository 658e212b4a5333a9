/*
 * Builds a shop row once, then dresses it anew for each pack it has to show. initWithSize adds the
 * framed plate, scaled to fit the cell; setStyle keeps that plate and replaces the icon and the
 * two labels on it. These are the plate's children, placed in its unscaled coordinates, so the
 * plate's scale carries them along. The static helpers turn a row number into its texts and its
 * icon number.
 */
#include "InApp/IAPCell.h"

#include "Menus/RowTextStyle.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kPlateFrame = "main_frame_2.png";
const char* const kFont = "ttf_fonts/MisakiGothic_Outline.ttf";

// The shop's rows as the player reads them: the price line and the bonus line. Gold and yen are
// grouped in threes with commas, as every other number of the game is.
const char* const kUpperTexts[IAPCell::kRowCount] = {
    "10,000G : Twitter",  "??,???G : 無料",     "??,???G : 無料",
    "20,000G : 100円",    "60,000G : 300円",    "220,000G : 1,000円",
    "460,000G : 2,000円", "720,000G : 3,000円", "1,240,000G : 5,000円",
};
// The bonus is the gold above 200 G per yen: row 6 sells 460,000 G for 2,000 yen, 60,000 more than
// 400,000. Both tables are display only; the gold credited comes from IAPProducts, so a changed
// pack must be changed there too.
const char* const kLowerTexts[IAPCell::kRowCount] = {
    "", "", "", "", "", "20,000 G お得", "60,000 G お得", "120,000 G お得", "240,000 G お得",
};

} // namespace

engine::RefPtr<IAPCell> IAPCell::create(const engine::Size& size)
{
    engine::RefPtr<IAPCell> made = engine::makeRef<IAPCell>();
    if (!made->initWithSize(size)) {
        return nullptr;
    }
    return made;
}

bool IAPCell::initWithSize(const engine::Size& size)
{
    if (!engine::TableViewCell::init()) {
        return false;
    }
    m_size = size;
    engine::RefPtr<engine::Sprite> plate = engine::Sprite::createWithSpriteFrameName(kPlateFrame);
    if (!plate) {
        return false;
    }
    const engine::Size picture = plate->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        // The smaller ratio keeps the picture's shape and at least 1 unit free above and below: a
        // 416 by 120 picture in a 208 by 60 cell gets min(58 / 120, 0.5), about 0.48.
        plate->setScale(std::min((size.height - 2) / picture.height, size.width / picture.width));
    }
    plate->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    addChild(plate, kFrameTag, kFrameTag);
    return true;
}

std::string IAPCell::upperText(int row)
{
    return row >= 0 && row < kRowCount ? kUpperTexts[row] : "";
}

std::string IAPCell::lowerText(int row)
{
    return row >= 0 && row < kRowCount ? kLowerTexts[row] : "";
}

// Rows 0 to 2 share icon 1; the paid rows 3 to 8 get icons 2 to 7.
int IAPCell::iconNumber(int row)
{
    return row <= 2 ? 1 : row - 1;
}

void IAPCell::setStyle(int row, const engine::Size& size)
{
    m_size = size;
    m_style = row;
    engine::Node* plate = getChildByTag(kFrameTag);
    if (!plate) {
        return;
    }
    // A reused cell still carries the last row's icon and labels, which would stay visible beside
    // the new ones.
    for (int tag : {kIconTag, kUpperLabelTag, kLowerLabelTag}) {
        plate->removeChildByTag(tag);
    }
    const engine::Size frame = plate->getContentSize();
    const float h = frame.height;

    // A missing icon falls back to the next lower number that exists.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int number = iconNumber(row); number >= 1; --number) {
        char name[40];
        std::snprintf(name, sizeof name, "main_item_pay_%d.png", number);
        if (!frames->getSpriteFrameByName(name)) {
            continue;
        }
        engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(name);
        if (icon && icon->getContentSize().height > 0) {
            // Leaves 10/120 of the plate's height free above and below: a height of 120 gives an
            // icon 100 high.
            icon->setScale((h - 2 * h * 10 / 120) / icon->getContentSize().height);
            icon->setPosition(engine::Vec2(h / 2, h / 2));
            plate->addChild(icon, kIconTag, kIconTag);
        }
        break;
    }

    auto addLine = [&](const std::string& text, int tag, float xShare, float yShare) {
        engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(text, kFont, kFontSize);
        if (!label) {
            return;
        }
        RowTextStyle::apply(label.get());
        label->setPosition(engine::Vec2(frame.width * xShare, frame.height * yShare));
        plate->addChild(label, tag, tag);
    };
    addLine(upperText(row), kUpperLabelTag, 282.0f / 416, 0.75f);
    addLine(lowerText(row), kLowerLabelTag, 280.0f / 416, 0.25f);
}
