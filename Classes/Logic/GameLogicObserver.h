// What a screen hears from GameLogicManager: one operation per kind of change, each with an empty
// default, so a listener overrides only what it needs. Events are delivered synchronously on the
// main thread, in the order the observers registered. An observer unregisters itself when it is
// destroyed, so a screen that goes away while registered (even inside an event) is never called
// again.
#pragma once

#include "Logic/CoinStruct.h"
#include "Logic/EnemyStruct.h"
#include "Logic/GameKinds.h"

#include <cstdint>
#include <vector>

class GameLogicObserver {
public:
    // Removes this observer from the shared GameLogicManager, if there is one (never creating it).
    virtual ~GameLogicObserver();

    // Gold was added or spent: the gold now and the change.
    virtual void gameLogicDidChangeCoin(std::int64_t /*coin*/, std::int64_t /*change*/) {}
    // The EXP now.
    virtual void gameLogicDidChangeEXP(double /*exp*/) {}
    // The online EXP speed now, EXP per second (0 while dead).
    virtual void gameLogicDidChangeEXPIncreaseSpeed(double /*speed*/) {}
    virtual void gameLogicDidChangePartyInfo() {}
    virtual void gameLogicDidBuySoldier(int /*soldierID*/) {}
    virtual void gameLogicDidUpgradeSoldier(int /*soldierID*/, int /*level*/) {}
    // An item ran out, or was just bought.
    virtual void gameLogicDidChangeItemInfo(int /*itemID*/) {}
    // Seconds left of the five days.
    virtual void gameLogicDidChangeCountDown(int /*seconds*/) {}
    // A gold coin of this value was put on the gold field.
    virtual void gameLogicDidCreateCoin(std::int64_t /*value*/) {}
    // A stone was put on the gold field; its value is its kind's number.
    virtual void gameLogicDidCreateStone(CoinType /*kind*/, std::int64_t /*value*/) {}
    virtual void gameLogicDidDisappearStone(CoinType /*kind*/, std::int64_t /*value*/) {}
    virtual void gameLogicDidAppearEnemy(EnemyStruct /*enemy*/) {}
    // For one change, every disappearance is sent before the appearances.
    virtual void gameLogicDidDisappearEnemy(EnemyStruct /*enemy*/) {}
    virtual void gameLogicDidChangeAliveStatus(bool /*alive*/) {}
    // Seconds until the party revives by itself.
    virtual void gameLogicDidChangeDeadCountDown(int /*seconds*/) {}
    virtual void gameLogicDidCreateCoinFromTreasure(const std::vector<CoinStruct>& /*coins*/) {}
    // The five days are over.
    virtual void gameLogicDidEndGameTime() {}
    virtual void gameLogicRareTimeBegin() {}
    virtual void gameLogicRareTimeEnd() {}
    // Stones were bought, collected or spent.
    virtual void gameLogicDidChangeStone() {}
    // The field (home ground) reached this level.
    virtual void gameLogicDidChangeField(int /*level*/) {}
    virtual void gameLogicDidChangeGoldLevel(int /*level*/) {}
    // Some monster has become available and is not seen yet.
    virtual void gameLogicHaveNewMonster() {}
};
