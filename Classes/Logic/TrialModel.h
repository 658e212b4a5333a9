// One row of "trial.plist": trial cave level n is entry n of the file.
#pragma once

#include "Logic/DataTableRow.h"

class TrialModel : public DataTableRow {
public:
    static constexpr double kUnpayableEXP = 18446744073709551616.0;

    static engine::RefPtr<TrialModel> create(const engine::Dictionary& entry, int level);

    virtual int getLevel() const { return m_level; }
    // EXP price of reaching this level.
    double getCost() const;
    // EXP won in this trial; 0 when missing or not positive.
    double getRewardQuantity() const;

private:
    int m_level = 0;
};
