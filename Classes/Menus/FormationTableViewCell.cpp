/*
 * Fills one row of the party list or of its chooser from a fellow's id. Both kinds share initCell
 * and updateInfo and differ in their starting font size and in the virtual levelIndent and
 * isOverflowing. The total line is the inherited cost label, written through setCostText. The
 * texts must be in place before checkFontSize, which therefore comes last.
 */
#include "Menus/FormationTableViewCell.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/MenuTexts.h"

engine::RefPtr<FormationTableViewCell> FormationTableViewCell::create(const engine::Size& size)
{
    engine::RefPtr<FormationTableViewCell> cell = engine::makeRef<FormationTableViewCell>();
    if (!cell->initCell(size, kStartFontSize)) {
        return nullptr;
    }
    return cell;
}

engine::RefPtr<FormationChooseTableViewCell> FormationChooseTableViewCell::create(const engine::Size& size)
{
    engine::RefPtr<FormationChooseTableViewCell> cell = engine::makeRef<FormationChooseTableViewCell>();
    // Here kStartFontSize is this class's own 14, which hides the slot row's 10.
    if (!cell->initCell(size, kStartFontSize)) {
        return nullptr;
    }
    return cell;
}

bool FormationTableViewCell::initCell(const engine::Size& size, float startFontSize)
{
    if (!SoldierTableViewCell::initCell(size, startFontSize)) {
        return false;
    }
    // The effect line moves up to the middle row; the total line takes the bottom one.
    placeLabel(getEffectLabel(), getTextColumnX(), Row::Middle);
    placeLabel(getTotalLabel(), getTextColumnX(), Row::Bottom);
    // The indent is virtual, so this one line puts the level on its column in a slot and 7 points
    // left of it in the chooser.
    placeLabel(getLevelLabel(), getLevelColumnX() - levelIndent(), Row::Top);
    return true;
}

void FormationTableViewCell::updateInfo(int id)
{
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
    if (!row) {
        // Every text is set, so that a cell that showed a fellow before keeps nothing of it.
        updateName("");
        updateIcon(kEmptySlotIcon);
        updateLevel(0);
        updateClickIncrease(0);
        setCostText("");
        checkFontSize();
        return;
    }
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    // A fellow with a data row but no entry in the user data is still shown, at level 0.
    UserSoldierModel* owned = user ? user->getSoldier(id) : nullptr;
    const int level = owned ? owned->getLevel() : 0;
    updateName(row->getName());
    updateIcon(row->getStaticIconSpriteName());
    updateLevel(level);
    updateEffectOf(*row);
    updateTotalValue(row->getEXPIncreaseAtLevel(level));
    checkFontSize();
}

void FormationTableViewCell::updateTotalValue(double value)
{
    setCostText(MenuTexts::fill(kTotalFormat, oneDecimalText(value, ',')));
}

bool FormationTableViewCell::isOverflowing() const
{
    return ListTableViewCell::isOverflowing() || rightEdge(getLevelLabel()) > getRightLimit();
}
