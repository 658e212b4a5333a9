/*
 * Reads a trial's price and reward from its copied entry; the level is given by the loader, not
 * the entry.
 */
#include "Logic/TrialModel.h"

engine::RefPtr<TrialModel> TrialModel::create(const engine::Dictionary& entry, int level)
{
    auto row = engine::makeRef<TrialModel>();
    row->copyEntry(entry);
    row->m_level = level;
    return row;
}

double TrialModel::getCost() const
{
    double cost = decimalForKey("Cost").value_or(0.0);
    // A zero or negative price counts as unreadable, so a broken row is not free.
    return cost > 0 ? cost : kUnpayableEXP;
}

double TrialModel::getRewardQuantity() const
{
    double reward = decimalForKey("Value").value_or(0.0);
    return reward > 0 ? reward : 0.0;
}
