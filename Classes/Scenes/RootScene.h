// The main game screen: four tab pages side by side in one container (home battlefield, gold mine,
// summoning, settings), the tab bar at the bottom, the heads-up display at the top and the shared
// menu host. It passes the logic's EXP, speed, gold and countdown to the display, locks the tab
// bar while a menu is open, marks new monsters on the summoning tab, and when the five days are
// over it runs the ending (the Demon King's blinks and thunder, or his disappearance after the
// final win) into the game-over screen.
#pragma once

#include "Logic/GameLogicObserver.h"
#include "Menus/TableViewLayerObserver.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class AlchemyLayer;
class HUDLayer;
class HomeLayer;
class MoneyLayer;
class SettingLayer;

class RootScene : public engine::Layer, public GameLogicObserver, public TableViewLayerObserver {
public:
    // Tag of the main layer in its scene.
    static constexpr int kTag = 1000;
    // Tags (and z-orders) of the layer's children.
    static constexpr int kContainerTag = 0;
    static constexpr int kTabMenuTag = 5;
    static constexpr int kNewMonsterTag = 6;
    static constexpr int kHUDTag = 7;
    static constexpr int kMenuHostTag = 8;
    static constexpr int kBossTag = 9;
    static constexpr int kThunderTag = 10;
    static constexpr int kNoticeTag = 11;
    // The new-content notice's text size (in its frame's units), larger than a question's.
    static constexpr float kNoticeFontSize = 13;
    static constexpr int kWelcomeBackTag = 12;
    // Tags of the pages in the container.
    static constexpr int kHomeTag = 1;
    static constexpr int kMoneyTag = 2;
    static constexpr int kAlchemyTag = 3;
    static constexpr int kSettingTag = 4;
    // The notification posted when the new-monster mark changes.
    static constexpr const char* kNewMonsterNotification = "change_new_monster";
    // The preference set by the Demon King battle when new content opened up.
    static constexpr const char* kNewContentKey = "new_monster";

    // A new scene holding a new root layer under tag 1000.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<RootScene> create();
    bool init() override;
    ~RootScene() override;

    void onEnter() override;
    void onExit() override;

    // Tabs: each stores its page and clicks, then (unless the game time is over, for all but home)
    // shows its page.
    void homeCallback();
    void goldCallback();
    void alchemyCallback();
    void settingCallback();
    int getPageIndex() const { return m_pageIndex; }
    // Lock / unlock the tab bar; unlocked, the current tab's button stays disabled.
    void disableButton();
    void enableButton();

    // Re-checks the music after the app comes back to the foreground.
    virtual void checkSound();
    // Takes the game logic's report of its last catch-up and, when it is worth it, shows the
    // welcome-back summary over everything (tag 12). Called when the scene enters (a launch into
    // the main screen) and when the app comes back to the foreground on it.
    void showWelcomeBack();

    void checkNewMonsterIcon();
    void createNewMonsterIcon();
    void hideNewMonsterIcon();

    // The ending. gameEnd runs once, however often the logic reports the end.
    void gameEnd();
    void gameOver(bool killedFinalBoss);
    void runThunderEffect();
    void runDisappearEffect();
    void toGameOverScene();
    bool isGameEnded() const { return m_gameEnded; }

    HomeLayer* getHomeLayer() const { return m_homeLayer; }
    MoneyLayer* getMoneyLayer() const { return m_moneyLayer; }
    AlchemyLayer* getAlchemyLayer() const { return m_alchemyLayer; }
    SettingLayer* getSettingLayer() const { return m_settingLayer; }
    // Null once the ending has removed it.
    HUDLayer* getHUD() const { return m_hud; }

    void gameLogicDidChangeEXP(double exp) override;
    void gameLogicDidChangeEXPIncreaseSpeed(double speed) override;
    void gameLogicDidChangeAliveStatus(bool alive) override;
    void gameLogicDidChangeCoin(std::int64_t coin, std::int64_t change) override;
    void gameLogicDidChangeCountDown(int seconds) override;
    void gameLogicDidEndGameTime() override;

    void tableViewDidShow() override;
    void tableViewDidHide() override;

private:
    void initTabView();
    void initLayer();
    // The common part of the home, gold and summons tabs.
    void showPage(int page);

    engine::Layer* m_container = nullptr;
    HomeLayer* m_homeLayer = nullptr;
    MoneyLayer* m_moneyLayer = nullptr;
    AlchemyLayer* m_alchemyLayer = nullptr;
    SettingLayer* m_settingLayer = nullptr;
    // A child of this layer until the ending removes it; cleared then, so a later gold event
    // (a store or sharing reward) finds no display to update.
    HUDLayer* m_hud = nullptr;
    int m_pageIndex = 0;
    bool m_gameEnded = false;
    // Registered with the game logic (from init to onExit).
    bool m_observing = false;
};
