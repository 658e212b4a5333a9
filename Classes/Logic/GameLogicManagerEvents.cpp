// GameLogicManager's observers and the events it sends them: each report… call tells every
// registered observer, in registration order, of one change.
#include "Logic/GameLogicManager.h"

// ---- Observers ----------------------------------------------------------------------------------

void GameLogicManager::addObserver(GameLogicObserver* observer)
{
    // Events call straight through each stored pointer without testing it, so null has to be
    // stopped here. There is no test for an observer registered twice: that rule rests on the
    // list's add().
    if (observer) {
        m_observers.add(observer);
    }
}

// May be called from inside a handler while notify() is still going through the list, so it
// depends on ListenerList allowing removal during forEach().
void GameLogicManager::removeObserver(GameLogicObserver* observer)
{
    if (observer) {
        m_observers.remove(observer);
    }
}

std::size_t GameLogicManager::getObserverCount() const
{
    return m_observers.size();
}

// The template is defined in this .cpp, so only code in this file can use it; other files go
// through the report… methods. The lambdas passed in capture the caller's arguments by reference,
// so an event must run before notify() returns and must not be stored for later.
template <typename Event> void GameLogicManager::notify(Event&& event)
{
    m_observers.forEach([&](GameLogicObserver* observer) { event(observer); });
}

// Like the other report… methods, this only passes values on and changes no state. Update the
// player state before calling it, because a handler may read that state while it redraws.
void GameLogicManager::reportNewCoin(std::int64_t coin, std::int64_t change)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeCoin(coin, change); });
}
void GameLogicManager::reportNewEXP(double exp)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeEXP(exp); });
}
void GameLogicManager::reportNewEXPSpeed(double speed)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeEXPIncreaseSpeed(speed); });
}
void GameLogicManager::reportCountDown(int seconds)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeCountDown(seconds); });
}
// Carries no data, so an observer that wants the new party has to read it from getUserData().
void GameLogicManager::reportPartyChange()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidChangePartyInfo(); });
}
void GameLogicManager::reportBuyFellow(int id)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidBuySoldier(id); });
}
void GameLogicManager::reportUpgradeFelow(int id, int level)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidUpgradeSoldier(id, level); });
}
void GameLogicManager::reportDidCreateCoin(std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateCoin(value); });
}
// When reportEnemyChanges() calls this, the enemy is an element of a scratch list that is reused
// every frame, so the reference is good only for the length of the event.
void GameLogicManager::reportAppearEnemy(const EnemyStruct& enemy)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidAppearEnemy(enemy); });
}
void GameLogicManager::reportDisappearEnemy(const EnemyStruct& enemy)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidDisappearEnemy(enemy); });
}
void GameLogicManager::reportChangeItemInfo(int itemID)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeItemInfo(itemID); });
}
void GameLogicManager::reportAliveStatus(bool alive)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeAliveStatus(alive); });
}
void GameLogicManager::reportDiedCountDown(int seconds)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeDeadCountDown(seconds); });
}
void GameLogicManager::reportAppearStone(CoinType kind, std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateStone(kind, value); });
}
void GameLogicManager::reportDisappearStone(CoinType kind, std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidDisappearStone(kind, value); });
}
void GameLogicManager::reportEndTime()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidEndGameTime(); });
}
void GameLogicManager::reportRareBegin()
{
    notify([](GameLogicObserver* o) { o->gameLogicRareTimeBegin(); });
}
void GameLogicManager::reportRareEnd()
{
    notify([](GameLogicObserver* o) { o->gameLogicRareTimeEnd(); });
}
void GameLogicManager::reportChangeStone()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidChangeStone(); });
}
void GameLogicManager::reportFieldChange(int level)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeField(level); });
}
void GameLogicManager::reportNewMonster()
{
    notify([](GameLogicObserver* o) { o->gameLogicHaveNewMonster(); });
}
// The whole list goes out in one event, so an observer gets the coins together and not one call
// per coin.
void GameLogicManager::reportAppearCoinFromTreasure(const std::vector<CoinStruct>& coins)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateCoinFromTreasure(coins); });
}

// Announces what the two scratch lists hold but does not clear them, so a second call without
// refilling them would repeat every event. The lists must stay unchanged while the loops run,
// since resizing a vector invalidates its iterators.
void GameLogicManager::reportEnemyChanges()
{
    // Departures go first, so when new enemies replace old ones an observer drops the old before
    // it hears of the new.
    for (const EnemyStruct& enemy : m_disappeared) {
        reportDisappearEnemy(enemy);
    }
    for (const EnemyStruct& enemy : m_appeared) {
        reportAppearEnemy(enemy);
    }
}
