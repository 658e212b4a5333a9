/*
 * Turns the player's progress into a list of ids, draws one row per id below a fixed trial row,
 * and carries a touch through a question to a purchase. Each cell holds its row's id as its user
 * object; the touch handler reads that id and passes it to the dialog, and performConfirmedAction
 * receives an id to act on. The user data is fetched anew at each step and checked for null, so
 * nothing about the player is cached except the id list.
 */
#include "Menus/FellowTableView.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/FellowTableViewCell.h"
#include "Menus/MenuTexts.h"
#include "Platform/CommonFunction.h"
#include "engine/base/Value.h"

namespace {

const char* const kButtonSound = "SE_Button.mp3";

UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

} // namespace

engine::RefPtr<FellowTableView> FellowTableView::create()
{
    // Construction and set-up are separate steps; if init fails, the reference goes out of scope
    // and the caller gets null.
    engine::RefPtr<FellowTableView> made = engine::makeRef<FellowTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool FellowTableView::init()
{
    // The rows are read before the panel's table loads them.
    reloadFellowIdArray();
    return initList();
}

void FellowTableView::reloadFellowIdArray()
{
    // Cleared before the user check, so without user data only the trial row is left.
    m_fellowIds.clear();
    UserDataModel* user = userData();
    if (!user) {
        return;
    }
    ModelManager* models = ModelManager::sharedManager();
    const int killed = user->getKilledBossLevel();
    for (int id : models->getSortedSoldierID()) {
        SoldierModel* row = models->modelForSoldier(id);
        // A requirement equal to the player's boss level is met: with 3 beaten, a row requiring 3
        // is listed and one requiring 4 is not.
        if (!row || row->getRequiredBossLevel() > killed) {
            continue;
        }
        switch (row->getType()) {
        case SoldierType::Fellow:
        case SoldierType::SpecialAttack:
        case SoldierType::Offline:
        case SoldierType::Click: m_fellowIds.push_back(id); break;
        case SoldierType::Monster:
            // Monsters are listed only when owned, while the types above also appear as offers
            // still to be bought. Types not named in this switch stay out of the list.
            if (user->isHaveSoldier(id)) {
                m_fellowIds.push_back(id);
            }
            break;
        default: break;
        }
    }
}

void FellowTableView::showTable()
{
    // A list that shrank since it was last open would reopen scrolled past its end: the offset
    // is kept within the rows there were.
    engine::TableView* table = getTableView();
    const engine::Vec2 remembered = table->getContentOffset();
    const float lowest = -(getCellSize().height + kRowGap) * static_cast<float>(m_fellowIds.size());
    reloadFellowIdArray();
    ListTableView::showTable();
    if (remembered.y < lowest) {
        table->setContentOffset(engine::Vec2(remembered.x, lowest), false);
    }
}

unsigned FellowTableView::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    // The extra one is the trial row, so the table has a row even when no fellow qualifies.
    return static_cast<unsigned>(m_fellowIds.size() + 1);
}

engine::RefPtr<engine::TableViewCell> FellowTableView::tableCellAtIndex(engine::TableView* table,
                                                                        unsigned idx)
{
    engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is made.
    engine::RefPtr<FellowTableViewCell> cell(dynamic_cast<FellowTableViewCell*>(reused.get()));
    if (!cell) {
        cell = FellowTableViewCell::create(getCellSize());
        if (!cell) {
            return nullptr;
        }
    }
    int id = kTrialRowID;
    // Index 0 has to be tested first, since idx is unsigned and idx - 1 would wrap round to a huge
    // number. Index 3 shows m_fellowIds[2].
    if (idx == 0) {
        cell->updateInfoTrial();
    } else if (idx - 1 < m_fellowIds.size()) {
        id = m_fellowIds[idx - 1];
        cell->updateInfo(id);
    }
    // Replaced on every use, because a reused cell still carries the id of the row it showed
    // before.
    cell->setUserObject(engine::Integer::create(id));
    fitRowToList(cell.get());
    return cell;
}

void FellowTableView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    auto* boxed = engine::dynamicCast<engine::Integer>(cell->getUserObject());
    UserDataModel* user = userData();
    if (!boxed || !user) {
        return;
    }
    const int id = boxed->getValue();
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    ModelManager* models = ModelManager::sharedManager();
    if (id == kTrialRowID) {
        // The trial is priced by the row of the next level; when there is no such row, the trial
        // is at its maximum.
        TrialModel* next = models->modelForTrial(user->getTrialLevel() + 1);
        if (!next) {
            // EXP equal to the cost is enough. The flag is true for a question that can be
            // confirmed and false for a refusal.
            showConfirmDialog(kMaxLevelText, false, id);
        } else if (user->getEXP() >= next->getCost()) {
            showConfirmDialog(MenuTexts::fill(kBuyQuestion, FellowTableViewCell::kTrialName), true, id);
        } else {
            showConfirmDialog(kNotEnoughEXPText, false, id);
        }
        return;
    }
    SoldierModel* row = models->modelForSoldier(id);
    const std::string name = row ? row->getName() : "";
    // One check covers both a first purchase and a level-up; ownership only picks the wording.
    if (user->isCanBuySoldier(id)) {
        const char* question = user->isHaveSoldier(id) ? kUpgradeQuestion : kBuyQuestion;
        showConfirmDialog(MenuTexts::fill(question, name), true, id);
        return;
    }
    UserSoldierModel* owned = user->isHaveSoldier(id) ? user->getSoldier(id) : nullptr;
    // The maximum is reported only for an owned fellow whose row was found; every other refusal
    // uses the EXP text.
    const bool atMax = owned && row && owned->getLevel() >= row->getMaxLevel();
    showConfirmDialog(atMax ? kMaxLevelText : kNotEnoughEXPText, false, id);
}

bool FellowTableView::performConfirmedAction(int id, std::string& successText)
{
    GameLogicManager* logic = GameLogicManager::sharedManager();
    UserDataModel* user = userData();
    if (!user) {
        return false;
    }
    if (id == kTrialRowID) {
        successText = kLevelUpText;
        return logic->upgradeTrial();
    }
    // Ownership is looked up again here instead of being passed along from the question, and it
    // decides between raising a level and buying.
    if (user->isHaveSoldier(id)) {
        successText = kLevelUpText;
        return logic->upgradeFellow(id);
    }
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
    // The text is filled in before the outcome is known, so it means something only when the
    // method returns true.
    successText = MenuTexts::fill(kBoughtText, row ? row->getName() : "");
    return logic->buyFellow(id);
}

void FellowTableView::afterHideTable()
{
    // The delegate is a plain pointer that the list does not own; it has to outlive the list or be
    // reset with setDelegate.
    if (m_delegate) {
        m_delegate->fellowViewDidHide();
    }
}
