// One owned fellow, special attack or monster: its soldier-table id and its level (at least 1).
// Owned by the player state.
#pragma once

#include "engine/base/Dictionary.h"

#include <memory>

class UserSoldierModel {
public:
    UserSoldierModel() = default;
    virtual ~UserSoldierModel() = default;

    static std::unique_ptr<UserSoldierModel> create(int id, int level);
    // Reads the saved form ("id", "level", both texts). Null when either is missing or the level is
    // not a whole number of at least 1; an id that is not a whole number becomes 0.
    static std::unique_ptr<UserSoldierModel> create(engine::Dictionary* dictionary);

    // Stores both; answers true.
    virtual bool init(int id, int level);
    virtual int getID() const { return m_id; }
    virtual int getLevel() const { return m_level; }

    // The saved form: "id" and "level" as "%d".
    engine::RefPtr<engine::Dictionary> toDictionary() const;

    // The level has reached the soldier's maximum level in the soldier table.
    bool isMaxLevel() const;
    // Raises the level by one unless it is at the maximum; answers the level after the call.
    int upLevel();

private:
    int m_id = 0;
    int m_level = 1;
};
