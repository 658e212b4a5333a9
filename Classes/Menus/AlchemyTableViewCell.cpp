/*
 * Builds one row of the summoning list and switches it between two looks: price and EXP line for
 * an unlocked monster, dark overlay and hint for a locked one. initCell adds the price, hint and
 * overlay to the family's parts, and updateInfo fills them from the soldier table and the player
 * state. Rows are reused, so updateInfo sets each visibility in both directions. Fitting the font
 * comes last, because it measures the finished texts. The member pointers do not own their nodes;
 * the row does, as their parent.
 */
#include "Menus/AlchemyTableViewCell.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/MonsterCost.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Menus/RowTextStyle.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/NumberFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// A tag the family's cost label moves to: the price takes its tag 3.
constexpr int kUnusedCostLabelTag = -3;
} // namespace

engine::RefPtr<AlchemyTableViewCell> AlchemyTableViewCell::create(const engine::Size& size)
{
    engine::RefPtr<AlchemyTableViewCell> cell = engine::makeRef<AlchemyTableViewCell>();
    if (!cell->initCell(size, kStartFontSize)) {
        return nullptr;
    }
    return cell;
}

bool AlchemyTableViewCell::initCell(const engine::Size& size, float startFontSize)
{
    // Must come first: the cost label and the column and row positions used below belong to the
    // family.
    if (!ListTableViewCell::initCell(size, startFontSize)) {
        return false;
    }
    // The price replaces the family's cost line.
    getCostLabel()->setVisible(false);
    // Otherwise a search for kCostTag could find the hidden label instead of the price.
    getCostLabel()->setTag(kUnusedCostLabelTag);
    engine::RefPtr<MonsterCostNode> cost = MonsterCostNode::create();
    if (!cost) {
        return false;
    }
    cost->setAnchorPoint(engine::Vec2(0, 0));
    cost->setPosition(engine::Vec2(getTextColumnX(), getRowY(Row::Middle)));
    addChild(cost, kCostTag, kCostTag);
    m_costNode = cost.get();

    // The zero size sets no fixed box, so the label's width follows its text and checkFontSize can
    // measure it.
    engine::RefPtr<engine::LabelTTF> hint = engine::LabelTTF::create(
        "", kFontName, startFontSize, engine::Size(0, 0), engine::TextHAlignment::Left);
    hint->setAnchorPoint(engine::Vec2(0, 0));
    RowTextStyle::apply(hint.get());
    hint->setPosition(engine::Vec2(getTextColumnX(), getRowY(Row::Bottom)));
    hint->setVisible(false);
    addChild(hint, kHintTag, kHintTag);
    m_hint = hint.get();

    // Covers the whole cell but lies one step under the hint, so the hint is not darkened.
    engine::RefPtr<engine::LayerColor> overlay =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kOverlayOpacity), size.width, size.height);
    overlay->setVisible(false);
    addChild(overlay, kOverlayTag, kOverlayTag);
    m_overlay = overlay.get();
    updateLevel(0);
    return true;
}

// A value of 12.5 gives "PerSec: +12.5" and 12 gives "PerSec: +12".
std::string AlchemyTableViewCell::expPerSecondText(double value)
{
    // The one-decimal text already holds its tenths ("12.5"), so the short pattern takes it whole.
    char text[96];
    std::snprintf(text, sizeof text, kEXPFormat, NumberFormatter::formatOneDecimal(value, ',').c_str());
    return text;
}

void AlchemyTableViewCell::updateLevel(int level)
{
    setLevelText("Lv. " + GameTypeHelper::stringFrom(level));
    getLevelLabel()->setVisible(level != 0);
}

void AlchemyTableViewCell::updateEXPIncrease(double value)
{
    setEffectText(expPerSecondText(value));
}

void AlchemyTableViewCell::updateInfo(int id)
{
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(id);
    if (!model) {
        return;
    }
    updateName(model->getName());
    updateIcon(model->getStaticAlchemyIcon());
    updateLevel(0);
    updateEXPIncrease(model->getExpIncreaseBase());

    int missing = 0;
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    // Without a player the row counts as locked and the hint shows 0. Otherwise isUnlockedMonster
    // supplies the number of levels still needed.
    m_locked = !user || !user->isUnlockedMonster(id, missing);
    m_overlay->setVisible(m_locked);
    m_hint->setVisible(m_locked);
    m_costNode->setVisible(!m_locked);
    getEffectLabel()->setVisible(!m_locked);
    if (m_locked) {
        char text[128];
        std::snprintf(text, sizeof text, kUnlockFormat, missing);
        m_hint->setString(text);
    } else {
        // A locked row skips this, since its price is hidden; the price is filled in once the row
        // is shown unlocked.
        updateCostMonster(model->getCostMonster());
    }
    checkFontSize(m_locked);
}

void AlchemyTableViewCell::updateCostMonster(MonsterCost* cost)
{
    if (!cost) {
        // No cost data is shown as a price of zero throughout.
        m_costNode->update(0, 0, 0, 0, 0, 0);
        return;
    }
    // The order is red, blue, green, yellow, crystal, gold, which differs from the stone order of
    // the list's header.
    m_costNode->update(cost->getStoneRed(), cost->getStoneBlue(), cost->getStoneGreen(),
                       cost->getStoneYellow(), cost->getStoneSpecial(), cost->getCoin());
    const float room = getRightLimit() - m_costNode->getPositionX();
    const float width = m_costNode->getWidth();
    if (width > room && width > 0) {
        // With 150 points of room and a width of 200 the scale is 0.75, so the price ends at the
        // right limit.
        m_costNode->setScale(room / width);
    }
}

// Starts from the full size each time, so a reused row does not keep the small font of a longer
// name.
void AlchemyTableViewCell::checkFontSize(bool locked)
{
    engine::LabelTTF* name = getNameLabel();
    engine::LabelTTF* effect = getEffectLabel();
    engine::LabelTTF* level = getLevelLabel();
    float size = kStartFontSize;
    float hintSize = kStartFontSize;
    auto apply = [&] {
        name->setFontSize(size);
        effect->setFontSize(size);
        level->setFontSize(size);
        m_hint->setFontSize(hintSize);
    };
    // The EXP line is measured even on a locked row, where it is hidden, so it can shrink that row
    // too. The level is resized but not measured.
    auto overflowing = [&] {
        const float limit = getRightLimit();
        return rightEdge(effect) > limit || rightEdge(name) > limit || (locked && rightEdge(m_hint) > limit);
    };
    apply();
    // Two steps of 0.5 bring 14 down to 13. The loop also ends at size 0, so a text that never
    // fits cannot keep it running.
    while (size > 0 && overflowing()) {
        size = std::max(0.0f, size - kFontStep);
        // The hint shrinks in step with the name while locked and otherwise stays at the start
        // size.
        if (locked) {
            hintSize = std::max(0.0f, hintSize - kFontStep);
        }
        apply();
    }
    setFittedFontSize(size);
}
