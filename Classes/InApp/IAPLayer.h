// The purchase shop: gold once a day for a post to the sharing service, gold for free through
// the advert reward or the offer wall, and six gold packs for money. A framed list of nine rows
// over the battlefield; a touched row asks first (a question box), a confirmed pack goes to the
// store, and the store's result credits the gold of the product bought.
//
// Made once by the menu host and kept; shown and hidden many times. Children: the container
// (z-order and tag 1, scaled in and out) holding the frame (2), the table (3), the close button's
// menu (5), the questions of the free packs (7, 8) and of the paid packs (10 to 15), and the
// reward layer (16); the once-a-day message sits on the shop itself (999). Main thread only.
#pragma once

#include "InApp/AppStoreUtil.h"
#include "Menus/PopUpLayer.h"
#include "engine/input/Menu.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"

#include <string>

class RewardLayer;

// Told once the shop has closed.
class IAPLayerDelegate {
public:
    virtual ~IAPLayerDelegate() = default;
    virtual void iAPLayerDidHide() = 0;
};

class IAPLayer : public engine::LayerColor,
                 public engine::TableViewDataSource,
                 public engine::TableViewDelegate,
                 public PopUpLayerDelegate,
                 public AppStoreUtilDelegate {
public:
    static constexpr int kContainerTag = 1;
    static constexpr int kFrameTag = 2;
    static constexpr int kTableTag = 3;
    static constexpr int kCloseMenuTag = 5;
    static constexpr int kRewardQuestionTag = 7;
    static constexpr int kOfferWallQuestionTag = 8;
    // The question of paid pack n (0 to 5) has the tag 10 + n.
    static constexpr int kFirstPackQuestionTag = 10;
    static constexpr int kRewardLayerTag = 16;
    static constexpr int kOnceADayTag = 999;
    // Seconds the shop's touches stay off after the store or the offer wall was asked.
    static constexpr float kTouchPauseSeconds = 1.0f;

    // The texts the shop shows.
    static constexpr const char* kOnceADayText = "つぶやけるのは１日１回まで。また明日お願いします！";
    static constexpr const char* kFreeQuestion = "むりょうで　ゴールドを\n\nあつめに　いきますか？";
    static constexpr const char* kBuyQuestionFormat = "%s ゴールドを\n\nこうにゅう　しますか？";
    // The preference of the day (seconds ÷ 86400) of the last credited post, without the prefix.
    static constexpr const char* kLastShareDayKey = "last_share_twitter_day";

    static engine::RefPtr<IAPLayer> create();
    bool init() override;
    // The store must not call a shop that is gone.
    ~IAPLayer() override;

    // Pops the container in (0.2 s, overshooting a little) over a half-dark veil.
    virtual void show();
    // Shrinks the container in 0.1 s, then tells the delegate.
    virtual void hide();
    virtual IAPLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(IAPLayerDelegate* delegate) { m_delegate = delegate; }

    // The table: nine rows of the cell size.
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // Both answers remove the box.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;

    // The store's results.
    void appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId) override;
    // Credits the gold of the product bought (the last confirmed pack only for an unknown id).
    void appStoreUtilCallbackDidBuyItem(const std::string& productId) override;
    void appStoreUtilCallbackDidRestore(int item) override;
    void appStoreUtilCallbackFreeUpdateAvailable(int status) override;
    // The gold bought so far ("inAppCoin").
    int getVemoraCoins() override;

    // A touched row: the button sound and its question (ignored while a question is open).
    void btnClicked(engine::TableViewCell* cell);
    void showConfirmPopUp(int row);
    // The confirmed question with `tag`.
    void buyItemAtIndex(int tag);
    // The close button's menu and the table's touches together.
    virtual void enableTouch();
    virtual void disableTouch();
    void showRewardLayer();
    void hideRewardLayer();
    // Closes the shop unless one of its questions is open.
    void btnCloseCallback();

    // Whether a question of the shop (tags 7, 8, 10 to 15) is open.
    bool isConfirmOpen() const;
    int getSelectedPack() const { return m_selectedPack; }
    const engine::Size& getCellSize() const { return m_cellSize; }
    engine::Node* getContainer() const { return m_container; }
    engine::TableView* getTableView() const { return m_table; }
    engine::Menu* getCloseMenu() const { return m_closeMenu; }
    RewardLayer* getRewardLayer() const { return m_rewardLayer; }

    // The sharing service's value for `exp`: Java ints stop at 2^31 − 1.
    static int expForSharing(double exp);

private:
    // Touches off now and on again after kTouchPauseSeconds.
    void pauseTouches();

    IAPLayerDelegate* m_delegate = nullptr;
    engine::Node* m_container = nullptr;
    engine::TableView* m_table = nullptr;
    engine::Menu* m_closeMenu = nullptr;
    RewardLayer* m_rewardLayer = nullptr;
    int m_selectedPack = 0;
    engine::Size m_cellSize;
};
