// One held item: its item-table id, when it was bought and how much of its effect is used up.
// Owned by the player state (at most one per id).
#pragma once

#include "engine/base/Dictionary.h"

#include <memory>

class UserItemModel final {
public:
    UserItemModel() = default;

    static std::unique_ptr<UserItemModel> create(int id, double boughtTime);

    // boughtTime in wall-clock milliseconds; the used time starts at 0. Answers true.
    virtual bool init(int id, double boughtTime);
    // Reads the saved form ("item_id", "buy_time", "used_time"); false unless all three are texts.
    virtual bool init(engine::Dictionary* dictionary);
    virtual int getID() const { return m_id; }
    // Wall-clock milliseconds of the purchase.
    virtual double getBoughtTime() const { return m_boughtTime; }
    virtual void setBoughtTime(double boughtTime) { m_boughtTime = boughtTime; }
    // Milliseconds of effect already consumed.
    virtual double getUsedTime() const { return m_usedTime; }
    void updateUsedTime(double usedTime) { m_usedTime = usedTime; }

    // The saved form: "item_id", "buy_time" and "used_time".
    engine::RefPtr<engine::Dictionary> toDictionary() const;

private:
    int m_id = 0;
    double m_boughtTime = 0;
    double m_usedTime = 0;
};
