// The gold mine tab (the root scene's second page): the gold coins and coloured stones that the
// game clock makes lie on the field; a collector figure roams it, and a tap on a coin sends the
// collector to pick it up, which credits it, floats the amount and, for a stone, shows the stone
// notice. Buttons open the item shop, the gold shop and a promotion.
//
// Coins on the field always come from a pool of hidden sprites (28 at the start) and go back to
// it when picked up, when their stone vanishes or when the tab is left; each activation refills
// the field from the player state's list of coins on screen.
//
// Children (z-order / tag): background 0 / 0; coins 0 (pooled) or 1 (shown), no tag; collector
// 2 / 2; button menu 10 / 10; stone notice 2147483647 / 2147483647.
#pragma once

#include "Logic/GameKinds.h"
#include "Logic/GameLogicObserver.h"
#include "Menus/TableViewLayerObserver.h"
#include "Scenes/CoinSprite.h"
#include "Scenes/CollectorSprite.h"
#include "Scenes/FloatLabelManager.h"
#include "Scenes/PositionManager.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Layer.h"

#include <climits>
#include <cstdint>
#include <vector>

class MoneyLayer : public engine::LayerColor,
                   public GameLogicObserver,
                   public TableViewLayerObserver,
                   public CollectorDelegate {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kCollectorTag = 2;
    static constexpr int kMenuTag = 10;
    static constexpr int kAdButtonTag = 11;
    static constexpr int kStoneNoticeTag = INT_MAX;
    // Coin sprites made at the start.
    static constexpr int kPoolSize = 28;
    // Cells of the field's grid.
    static constexpr int kFieldCells = 40;
    // How often a coin covering the item button is moved to another cell before it is left
    // where it is (still shown and collectable).
    static constexpr int kMaxReplaceTries = 40;
    // Points kept between a coin and the buttons above and below the field, and the window's sides.
    static constexpr float kCoinClearance = 2;
    // Looks at the coins' grid when fitting it between the buttons (the first usually suffices).
    static constexpr int kCoinGridPasses = 3;
    // At this many seconds of game time left, or fewer, the gold shop button goes.
    static constexpr std::int64_t kPayButtonHideSeconds = 59;

    static engine::RefPtr<MoneyLayer> create();
    ~MoneyLayer() override;
    bool init() override;
    virtual void initBackground();
    virtual void initButton();
    virtual void initObject();

    // The root scene shows or leaves the gold tab.
    virtual void active();
    virtual void deactive();
    virtual void enableTouch();
    virtual void disableTouch();
    // Shows one coin (value in gold) or stone (value its kind's number) on a free cell; the point
    // is not used.
    virtual void createCoin(std::int64_t value, CoinType type, engine::Vec2 point = engine::Vec2());

    virtual void itemCallback(engine::Ref* sender);
    virtual void adCallback(engine::Ref* sender);
    virtual void increaseGoldCallback(engine::Ref* sender);
    virtual void itemBeforeCallback(engine::Ref* sender) { (void)sender; }
    virtual void itemAfterCallback(engine::Ref* sender) { (void)sender; }
    virtual void adBeforeCallback(engine::Ref* sender) { (void)sender; }
    virtual void adAfterCallback(engine::Ref* sender) { (void)sender; }
    virtual void increaseGoldBeforeCallback(engine::Ref* sender) { (void)sender; }
    virtual void increaseGoldAfterCallback(engine::Ref* sender) { (void)sender; }

    // The game clock.
    void gameLogicDidCreateCoin(std::int64_t value) override;
    void gameLogicDidCreateStone(CoinType kind, std::int64_t value) override;
    void gameLogicDidDisappearStone(CoinType kind, std::int64_t value) override;
    void gameLogicDidChangeCountDown(int seconds) override;

    // The menu host.
    void itemViewDidHide() override;
    void iAPLayerDidHide() override;

    // The collector reached the coin it was sent to.
    void collectorAfterMove(int index) override;

    // One finger at a time: a tap on a fully shown coin sends the collector there.
    bool onTouchBegan(engine::Touch* touch) override;

    // For tests and pictures.
    const std::vector<engine::RefPtr<CoinSprite>>& getCoins() const { return m_coins; }
    std::size_t getPoolCount() const { return m_pool.size(); }
    CollectorSprite* getCollector() const { return m_collector.get(); }
    PositionManager* getPositionManager() const { return m_positions.get(); }
    // Where coins lie whole: across the visible width, between the button row and the pay button
    // (with the clearance). Valid once the buttons are made.
    engine::Rect getCoinArea() const;
    engine::MenuItem* getPayButton() const { return m_payButton; }
    engine::MenuItem* getItemButton() const { return m_itemButton; }
    float getTapFloor() const { return m_tapFloor; }
    // The coin the collector is running to, null when it is roaming.
    CoinSprite* getTargetCoin() const { return m_target.get(); }

private:
    // Re-makes the coins' grid, first laid out over `width` × `height` from `origin`, so that every
    // coin it places lies inside getCoinArea().
    void fitCoinGrid(engine::Vec2 origin, float width, float height);
    // Hides a shown coin (fading when `fade`), puts it back into the pool, frees its cell.
    void returnToPool(const engine::RefPtr<CoinSprite>& coin, bool fade);
    void hidePayButtonIfLate(std::int64_t secondsLeft);
    void fillFromPlayerState();

    engine::Vec2 m_centre;
    engine::Size m_fieldSize;
    float m_tapFloor = 0;
    std::vector<engine::RefPtr<CoinSprite>> m_coins;
    std::vector<engine::RefPtr<CoinSprite>> m_pool;
    engine::RefPtr<CollectorSprite> m_collector;
    engine::RefPtr<FloatLabelManager> m_floatLabels;
    engine::RefPtr<PositionManager> m_positions;
    engine::RefPtr<CoinSprite> m_target;
    engine::MenuItem* m_payButton = nullptr;
    engine::MenuItem* m_itemButton = nullptr;
    bool m_observingLogic = false;
};
