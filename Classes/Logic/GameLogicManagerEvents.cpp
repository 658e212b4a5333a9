// GameLogicManager's observers and the events it sends them: each report… call tells every
// registered observer, in registration order, of one change.
#include "Logic/GameLogicManager.h"

#include <algorithm>

// ---- Observers ----------------------------------------------------------------------------------

void GameLogicManager::addObserver(GameLogicObserver* observer)
{
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
        return;
    }
    m_observers.push_back(observer);
}

void GameLogicManager::removeObserver(GameLogicObserver* observer)
{
    if (!observer) {
        return;
    }
    if (m_notifyDepth > 0) {
        // An event is being delivered: leave a hole that the walk skips and close it afterwards.
        for (auto& entry : m_observers) {
            if (entry == observer) {
                entry = nullptr;
                m_observersNeedCompaction = true;
            }
        }
        return;
    }
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::size_t GameLogicManager::getObserverCount() const
{
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                                  [](GameLogicObserver* o) { return o != nullptr; }));
}

template <typename Event> void GameLogicManager::notify(Event&& event)
{
    // Observers added while an event is delivered first hear the next one; removed ones hear
    // nothing more.
    ++m_notifyDepth;
    std::size_t count = m_observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (GameLogicObserver* observer = m_observers[i]) {
            event(observer);
        }
    }
    if (--m_notifyDepth == 0 && m_observersNeedCompaction) {
        m_observersNeedCompaction = false;
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
    }
}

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
void GameLogicManager::reportAppearCoinFromTreasure(const std::vector<CoinStruct>& coins)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateCoinFromTreasure(coins); });
}

void GameLogicManager::reportEnemyChanges()
{
    for (const EnemyStruct& enemy : m_disappeared) {
        reportDisappearEnemy(enemy);
    }
    for (const EnemyStruct& enemy : m_appeared) {
        reportAppearEnemy(enemy);
    }
}
