// The home battlefield, the first tab of the main game: the field of the current level, the hero
// with up to six party members in an arc at the bottom, the enemies spread over the middle, the
// fire gauge, the icons of the active items and the buttons that open the menus. A tap above the
// tab bar attacks: the game logic raises the EXP per second, the raise floats up from the hero and
// random enemies flash. The layer shows the party's death with its revival countdown and asks
// before the Demon King battle.
//
// The enemies here are pictures only: the layer takes the logic's list when it is shown and then
// brings each dead figure back at a new place by itself.
#pragma once

#include "Logic/GameLogicObserver.h"
#include "Menus/DeadLayer.h"
#include "Menus/PopUpLayer.h"
#include "Menus/TableViewLayerObserver.h"
#include "Scenes/EnemySprite.h"
#include "engine/scene/Layer.h"

#include <map>
#include <string>
#include <vector>

class EffectManager;
class FellowSprite;
class FireBeatSprite;
class FloatLabelManager;
class ItemIcon;
class PlayerSprite;
class PositionManager;
class UserSoldierModel;

class HomeLayer : public engine::LayerColor,
                  public GameLogicObserver,
                  public TableViewLayerObserver,
                  public EnemyDelegate,
                  public PopUpLayerDelegate,
                  public DeadLayerDelegate {
public:
    // Tags (and z-orders) of the layer's children.
    static constexpr int kBackgroundTag = 0;
    static constexpr int kEnemyTag = 1;
    static constexpr int kFellowTag = 9;
    static constexpr int kPlayerTag = 10;
    static constexpr int kFireBeatTag = 11;
    static constexpr int kItemIconTag = 16;
    static constexpr int kMenuTag = 18;
    static constexpr int kDeadLayerTag = 19;
    static constexpr int kNoGoldLayerTag = 20;
    static constexpr int kBossQuestionTag = 25;
    // Tags of the buttons in the menu.
    static constexpr int kFellowButtonTag = 12;
    static constexpr int kFormationButtonTag = 13;
    static constexpr int kCaveButtonTag = 14;
    static constexpr int kBossButtonTag = 15;
    static constexpr int kAdButtonTag = 17;
    // What a revival by gold costs.
    static constexpr int kRevivalPrice = 10000;

    static engine::RefPtr<HomeLayer> create();
    bool init() override;
    ~HomeLayer() override;

    // The root scene shows or leaves the home tab.
    virtual void active();
    virtual void deactive();
    // Taps and the buttons on / off. Once the game is over they stay off.
    virtual void enableTouch();
    virtual void disableTouch();
    // The five days are over: the field stops for good.
    virtual void gameOver();
    // The party was wiped out / revived.
    virtual void dead();
    virtual void alive();
    virtual void showDeadLayer();
    virtual void hideDeadLayer();
    // Where the hero stands, in the layer's coordinates.
    virtual engine::Vec2 getPlayerPosition() const;
    // Restarts or stops the battle music after the app came back to the foreground.
    virtual void checkSound();

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // The floating text of a tap's raise of the EXP per second: two decimals below 0.099, one
    // below 1, else the whole part with thousands separators and its first decimal unless that
    // decimal is 0. The decimal is cut, not rounded, from the number as written in decimal (2.3
    // shows 2.3, 12.96 shows 12.9).
    static std::string tapRaiseText(double raise);
    // How many enemies a tap hits with a gauge `gaugeHeight` points high at height `y`: 1 to 5 by
    // tenths of the visible height above its bottom, or by quarters of the gauge's climb when it
    // cannot rise to four tenths, so that the top band is always reached at the gauge's ceiling.
    // Below the bottom (the gauge's resting place) counts as the first band.
    static int hitCountForGaugeHeight(float y, float gaugeHeight);
    // The highest the taps push the gauge: a third of its height (÷ 3.3) above the visible bottom.
    static float gaugeCeiling(float gaugeHeight);
    // The revival dialog's text for the seconds left; it names the herb while one is owned.
    static std::string deadText(int seconds, bool byItem);

    // The figures, for the root scene and for tests.
    PlayerSprite* getPlayer() const { return m_player; }
    FireBeatSprite* getFireBeat() const { return m_fireBeat; }
    const std::vector<engine::RefPtr<EnemySprite>>& getActiveEnemies() const { return m_activeEnemies; }
    const std::map<int, FellowSprite*>& getFellows() const { return m_fellows; }
    const std::vector<ItemIcon*>& getAllItemIcons() const { return m_allItemIcons; }
    const std::vector<ItemIcon*>& getShownItemIcons() const { return m_shownItemIcons; }
    // The angle (degrees) each fellow hops from, by soldier id.
    float getFellowAngle(int soldierID) const;
    bool isGameOver() const { return m_gameOver; }
    float getTapFloor() const { return m_tapFloor; }
    engine::Vec2 getPartyCentre() const { return m_partyCentre; }
    float getPartyRadius() const { return m_partyRadius; }
    // The top of the button row (the shop button's top edge), in the layer's points: nothing of
    // the party and no floating number starts below it.
    float getButtonRowTop() const;
    // The lowest point a node draws at (its own box and its children's, such as a fellow's level
    // under its feet), in its parent's points.
    static float lowestDrawnY(const engine::Node* node);

    // Game logic events.
    void gameLogicDidChangePartyInfo() override;
    void gameLogicDidBuySoldier(int soldierID) override;
    void gameLogicDidUpgradeSoldier(int soldierID, int level) override;
    void gameLogicDidChangeAliveStatus(bool alive) override;
    void gameLogicRareTimeBegin() override;
    void gameLogicRareTimeEnd() override;
    void gameLogicDidChangeItemInfo(int itemID) override;
    void gameLogicDidChangeDeadCountDown(int seconds) override;

    // Menu host events.
    void fellowViewDidHide() override;
    void formationViewDidHide() override;
    void gambleViewDidHide() override;
    void iAPLayerDidHide() override;

    void enemyAfterDisappear(int id) override;

    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;
    bool deadShouldRemoveByClickOK(DeadLayer* box) override;
    bool deadShouldRemoveByClickCancel(DeadLayer* box) override;
    void deadAfterShow(DeadLayer* box) override;

    // Button actions.
    void fellowCallback();
    void formationCallback();
    void gambleCallback();
    void bossCallback();
    void adCallback();

    void createNewEnemy(const EnemyStruct& enemy);
    void showItemIconWithIndex(int index);
    void hideItemIconWithIndex(int index);
    void reLayoutItemIcon();
    void checkDisPlayOfFomation();
    void showAdsSplashDead(float dt);

private:
    void initBackground();
    void initParty();
    void initEnemy();
    void initButtons();
    void initItemIcon();
    void createNewFellow(UserSoldierModel* soldier, int position);
    void placeParty();
    // Lifts a party member whose lowest drawn point lies under the top of the button row until it
    // clears the row; one standing higher is left where the arc puts it.
    void liftAboveButtonRow(engine::Node* member) const;
    // Hides, stops and pools every enemy on the field.
    void clearEnemies();
    void showDeadDialog(const std::string& text, engine::Size size);
    void setMenuEnabled(bool enabled);
    ItemIcon* itemIconForID(int itemID) const;
    // Adds an enemy sprite to the pool (and to the layer).
    EnemySprite* makePooledEnemy();

    engine::Vec2 m_partyCentre;
    engine::Size m_fieldSize;
    float m_tapFloor = 0;
    float m_partyRadius = 0;
    float m_lastFellowAngle = -90;
    bool m_gameOver = false;
    bool m_caveOpen = false;
    // Registered with the game logic (from active() to deactive() or the exit).
    bool m_observing = false;

    // Enemy sprites are children of the layer; these lists hold them as well.
    std::vector<engine::RefPtr<EnemySprite>> m_enemyPool;
    std::vector<engine::RefPtr<EnemySprite>> m_leavingEnemies;
    std::vector<engine::RefPtr<EnemySprite>> m_activeEnemies;
    std::vector<int> m_enemyOrder;

    // Children of the layer (owned by it).
    std::map<int, FellowSprite*> m_fellows;
    std::map<int, float> m_fellowAngles;
    std::vector<ItemIcon*> m_allItemIcons;
    std::vector<ItemIcon*> m_shownItemIcons;
    PlayerSprite* m_player = nullptr;
    FireBeatSprite* m_fireBeat = nullptr;
    engine::Sprite* m_background = nullptr;
    int m_backgroundLevel = -1;

    engine::RefPtr<FloatLabelManager> m_floatLabels;
    engine::RefPtr<EffectManager> m_effects;
    engine::RefPtr<PositionManager> m_positions;
};
