/*
 * Fills one list row either with a soldier's data or with the trial's reward. Fixed figures come
 * from ModelManager, the player's level from the user data. Both fill methods pass their values
 * through the small text setters and call checkFontSize last, so the texts are fitted only once
 * all of them are set.
 */
#include "Menus/FellowTableViewCell.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/MenuTexts.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/NumberFormatter.h"

engine::RefPtr<FellowTableViewCell> FellowTableViewCell::create(const engine::Size& size)
{
    engine::RefPtr<FellowTableViewCell> cell = engine::makeRef<FellowTableViewCell>();
    if (!cell->initCell(size, kStartFontSize)) {
        return nullptr;
    }
    return cell;
}

void FellowTableViewCell::updateInfo(int id)
{
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (!row || !user) {
        return;
    }
    updateName(row->getName());
    updateIcon(row->getStaticIconSpriteName());
    int level = 0;
    // A soldier the player does not own leaves owned null and level at 0, so the row shows the
    // buying price.
    if (UserSoldierModel* owned = user->isHaveSoldier(id) ? user->getSoldier(id) : nullptr) {
        level = owned->getLevel();
        // With a maximum of 10, level 9 shows the price of level 10, while level 10 shows the Max
        // text and asks for no further price.
        if (level < row->getMaxLevel()) {
            updateCost(row->getCostUpgradeToLevel(level + 1));
        } else {
            updateCostMax();
        }
    } else {
        updateCost(row->getCostBuy());
    }
    updateLevel(level);
    updateEffectOf(*row);
    checkFontSize();
}

void FellowTableViewCell::updateInfoTrial()
{
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (!user) {
        return;
    }
    ModelManager* models = ModelManager::sharedManager();
    const int level = user->getTrialLevel();
    const int levels = static_cast<int>(models->getTrialDictionary()->count());
    updateName(kTrialName);
    updateIcon(kTrialIcon);
    updateLevel(level);
    // The number of entries serves as the last trial level, so the rows must be numbered from 1
    // without gaps. With 30 entries, level 29 shows row 30's cost and reward; level 30 shows the
    // Max text and row 30's reward.
    if (level < levels) {
        TrialModel* next = models->modelForTrial(level + 1);
        updateCost(next ? next->getCost() : TrialModel::kUnpayableEXP);
        updateAward(next ? next->getRewardQuantity() : 0.0);
    } else {
        TrialModel* current = models->modelForTrial(level);
        updateCostMax();
        updateAward(current ? current->getRewardQuantity() : 0.0);
    }
    checkFontSize();
}

void FellowTableViewCell::updateCost(double exp)
{
    setCostText(MenuTexts::fill(kCostFormat, NumberFormatter::format(exp, ',')));
}

void FellowTableViewCell::updateCostMax()
{
    setCostText(kMaxLevelText);
}

void FellowTableViewCell::updateAward(double exp)
{
    setEffectText(MenuTexts::fill(kAwardFormat, NumberFormatter::format(exp, ',')));
}
