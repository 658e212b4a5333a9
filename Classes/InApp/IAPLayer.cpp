/*
 * Runs the purchase shop from the touch to the credited gold, with the question box's tag as the
 * thread between the steps. A touched row passes through btnClicked to showConfirmPopUp, which
 * tags the box it opens; OK hands that tag to buyItemAtIndex, which opens the reward layer or the
 * offer wall, or calls the store with this layer as delegate. The store answers later through the
 * appStoreUtilCallback methods, whether or not the shop is still shown. init must have succeeded
 * first, because the container, table and close menu it stores are used without a check.
 */
#include "InApp/IAPLayer.h"

#include "InApp/IAPCell.h"
#include "InApp/IAPProducts.h"
#include "InApp/RewardLayer.h"
#include "Logic/GameLogicManager.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/files/UserDefault.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const char* const kFrameName = "main_frame_1.png";
const char* const kCloseFrame = "main_btn_continue_cancel.png";
const char* const kButtonSound = "SE_Button.mp3";
// The stretchable middle of the frame's picture.
const engine::Rect kFrameInset(13, 13, 214, 108);
constexpr int kSecondsPerDay = 86400;
// Sets the frame's height only; the table scrolls through all the rows.
constexpr int kVisibleRows = 4;
// Row 0 posts to the sharing service; rows 1 and 2 are free; rows 3 to 8 are the paid packs.
constexpr int kTwitterRow = 0;
constexpr int kRewardRow = 1;
constexpr int kOfferWallRow = 2;
// A paid row's pack number is the row minus this, so row 5 is pack 2.
constexpr int kFirstPackRow = 3;
// The post names what it counts (kind 2: the EXP held).
constexpr int kShareKindEXP = 2;
constexpr int kShowOpacity = 128;
constexpr float kShowSeconds = 0.2f;
constexpr float kHideSeconds = 0.1f;
// The touch pause and the pop-in run under their own tags, so repeating one replaces it.
constexpr int kTouchPauseActionTag = 0x4941;
constexpr int kScaleActionTag = 0x4942;
constexpr int kHideActionTag = 0x4943;

} // namespace

engine::RefPtr<IAPLayer> IAPLayer::create()
{
    engine::RefPtr<IAPLayer> made = engine::makeRef<IAPLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

IAPLayer::~IAPLayer()
{
    // The store keeps a plain pointer to the layer that asked last. If that is another delegate by
    // now, this call leaves it alone.
    AppStoreUtil::sharedAppStoreUtil()->forgetDelegate(this);
}

int IAPLayer::expForSharing(double exp)
{
    // Written as a negation so that NaN gives 0 too, like zero and negative values.
    if (!(exp > 0)) {
        return 0;
    }
    // Converting a double beyond int's range is undefined, so the limit is tested first: 12.9
    // gives 12, and 3e9 gives 2147483647.
    return exp >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(exp);
}

bool IAPLayer::init()
{
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0))) {
        return false;
    }
    engine::RefPtr<engine::Layer> container = engine::Layer::create();
    container->setPosition(engine::Vec2(0, -10));
    addChild(container, kContainerTag, kContainerTag);
    m_container = container.get();

    engine::RefPtr<engine::Scale9Sprite> frame = engine::Scale9Sprite::createWithSpriteFrameName(kFrameName);
    if (!frame) {
        return false;
    }
    frame->setCapInsets(kFrameInset);
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const float ad = CommonFunction::getAdHeight();
    const float hud = GlobalParam::sharedInstance()->getHUDHeight();
    const float tab = GlobalParam::sharedInstance()->getTabHeight();
    // Centred between the tabs (with the banner under them) and the heads-up display.
    const float bottom = tab * 0.5f + ad;
    // Half of the free height above `bottom`. With a visible height of 480, a banner of 50, a
    // display of 40 and tabs of 60, bottom is 80 and the centre is 80 + (480 - 80 - 90) / 2 = 235.
    const float centreY = bottom + (visible.size.height - bottom - (ad + hud)) * 0.5f;
    const float frameWidth = frame->getContentSize().width;
    // Rows keep a 416 to 120 shape. A frame 240 wide gives cells of 192 by about 55.4 and a frame
    // about 261.5 high; the table below takes 16 less, which is four rows and 24 units of the
    // next.
    m_cellSize = engine::Size(0.8f * frameWidth, 0.8f * frameWidth * 120 / 416);
    frame->setPreferredSize(engine::Size(frameWidth, kVisibleRows * m_cellSize.height + 40));
    frame->setPosition(engine::Vec2(VisibleRect::center().x, centreY));
    container->addChild(frame, kFrameTag, kFrameTag);
    // Taken only after the size and position are final, since the close button and the table are
    // both placed from it.
    const engine::Rect box = frame->getBoundingBox();

    engine::RefPtr<CustomButton> close =
        CustomButton::create(kCloseFrame, [this](engine::Ref*) { btnCloseCallback(); });
    if (!close) {
        return false;
    }
    close->setClosesScreen(true);
    close->setPosition(engine::Vec2(box.getMaxX() - 0.15f * close->getContentSize().width, box.getMaxY()));
    engine::RefPtr<engine::Menu> closeMenu = engine::Menu::createWithItems({close});
    closeMenu->setPosition(engine::Vec2(0, 0));
    container->addChild(closeMenu, kCloseMenuTag, kCloseMenuTag);
    m_closeMenu = closeMenu.get();

    engine::RefPtr<engine::TableView> table =
        engine::TableView::create(this, engine::Size(m_cellSize.width, box.size.height - 16));
    table->setDirection(engine::ScrollViewDirection::Vertical);
    table->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
    table->setPosition(engine::Vec2(box.getMidX() - m_cellSize.width / 2, box.getMinY() + 8));
    table->setDelegate(this);
    container->addChild(table, kTableTag, kTableTag);
    m_table = table.get();
    // The table asks this layer for the number, size and content of its cells, so m_cellSize must
    // be set before this point.
    table->reloadData();
    return true;
}

void IAPLayer::show()
{
    setOpacity(kShowOpacity);
    m_container->stopActionByTag(kScaleActionTag);
    // Several hides can be running under the one tag, so all are stopped. One left over would
    // shrink the reopened shop and tell the delegate that it has closed.
    while (m_container->getActionByTag(kHideActionTag)) {
        m_container->stopActionByTag(kHideActionTag);
    }
    engine::RefPtr<engine::Action> popIn =
        engine::EaseBackOut::create(engine::ScaleTo::create(kShowSeconds, 1.0f));
    popIn->setTag(kScaleActionTag);
    m_container->runAction(popIn);
}

void IAPLayer::hide()
{
    // Each hide reports once its shrink has run, also a second one while the first runs.
    setOpacity(0);
    // A pop-in still running would go on setting the scale against the shrink.
    m_container->stopActionByTag(kScaleActionTag);
    engine::RefPtr<engine::Action> shrink = engine::Sequence::create(
        {engine::ScaleTo::create(kHideSeconds, 0.0f), engine::CallFunc::create([this] {
             if (m_delegate) {
                 m_delegate->iAPLayerDidHide();
             }
         })});
    shrink->setTag(kHideActionTag);
    m_container->runAction(shrink);
}

unsigned IAPLayer::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    return IAPCell::kRowCount;
}

engine::Size IAPLayer::cellSizeForTable(engine::TableView* table)
{
    (void)table;
    return m_cellSize;
}

engine::RefPtr<engine::TableViewCell> IAPLayer::tableCellAtIndex(engine::TableView* table, unsigned idx)
{
    engine::RefPtr<IAPCell> cell =
        engine::RefPtr<IAPCell>(dynamic_cast<IAPCell*>(table->dequeueCell().get()));
    // Nothing to reuse, or a plain cell from the fallback below, which the cast turns into null.
    if (!cell) {
        cell = IAPCell::create(m_cellSize);
    }
    if (!cell) {
        return engine::TableViewCell::create();
    }
    cell->setStyle(static_cast<int>(idx), m_cellSize);
    return cell;
}

void IAPLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    btnClicked(cell);
}

// Looks only among the container's children. The once-a-day message sits on the layer itself and
// so does not block the rows or the close button.
bool IAPLayer::isConfirmOpen() const
{
    if (m_container->getChildByTag(kRewardQuestionTag) || m_container->getChildByTag(kOfferWallQuestionTag)) {
        return true;
    }
    for (int pack = 0; pack < IAPProducts::kPackCount; ++pack) {
        if (m_container->getChildByTag(kFirstPackQuestionTag + pack)) {
            return true;
        }
    }
    return false;
}

void IAPLayer::btnClicked(engine::TableViewCell* cell)
{
    // Checked before the sound, so an ignored touch stays silent.
    if (!cell || isConfirmOpen()) {
        return;
    }
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    showConfirmPopUp(static_cast<int>(cell->getIdx()));
}

// Row 0 asks nothing: it either shows the once-a-day message or goes straight to the sharing
// service. The other rows open a question whose tag tells buyItemAtIndex what was confirmed. A row
// outside the list does nothing.
void IAPLayer::showConfirmPopUp(int row)
{
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float width = 0.7f * visible.width;
    if (row == kTwitterRow) {
        // The day of the last credited post is kept in the saved game; the preference is what
        // earlier versions read, and nothing writes it any more.
        const std::int64_t today = engine::Clock::timeSeconds() / kSecondsPerDay;
        // A float holds whole numbers exactly up to 16,777,216, far above any day count here, so
        // comparing with == works. A missing preference reads as day 0, which is never today.
        const float preferenceDay =
            engine::UserDefault::getInstance()->getFloatForKey(kLastShareDayKey, 0.0f);
        const bool shared = static_cast<double>(preferenceDay) == static_cast<double>(today) ||
                            GameLogicManager::sharedManager()->isAlreadySharedTwitterToday();
        if (shared) {
            // A repeated touch replaces the message instead of stacking a second one.
            removeChildByTag(kOnceADayTag);
            engine::RefPtr<PopUpLayer> box =
                PopUpLayer::create(VisibleRect::center(), engine::Size(width, 135), kOnceADayText, false);
            if (box) {
                box->setDelegate(this);
                addChild(box, kOnceADayTag, kOnceADayTag);
            }
            return;
        }
        UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
        // Nothing in this method credits gold or marks the day as used.
        EngineExt::NativeInterface::launchTwitter(kShareKindEXP, expForSharing(user ? user->getEXP() : 0),
                                                  "EXP");
        return;
    }
    int tag = 0;
    std::string text;
    if (row == kRewardRow || row == kOfferWallRow) {
        tag = row == kRewardRow ? kRewardQuestionTag : kOfferWallQuestionTag;
        text = kFreeQuestion;
    } else if (row >= kFirstPackRow && row < IAPCell::kRowCount) {
        const int pack = row - kFirstPackRow;
        tag = kFirstPackQuestionTag + pack;
        char question[160];
        // The gold is read from IAPProducts, the same source as the credit, and not from the row's
        // text. Row 5 is pack 2 and gets the tag 12.
        std::snprintf(question, sizeof question, kBuyQuestionFormat,
                      GameTypeHelper::formatNumber(IAPProducts::goldOfPack(pack), ',').c_str());
        text = question;
    } else {
        return;
    }
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(VisibleRect::center(), engine::Size(width, 115), text, true);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    // The tag is the only record of what is being asked: isConfirmOpen finds the box by it, and OK
    // acts on it.
    m_container->addChild(box, tag, tag);
}

bool IAPLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    // The once-a-day message has this layer as its parent, not the container, so its OK only
    // closes it.
    if (box && box->getParent() == m_container) {
        buyItemAtIndex(box->getTag());
    }
    return true;
}

bool IAPLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    return true;
}

void IAPLayer::buyItemAtIndex(int tag)
{
    if (tag == kRewardQuestionTag) {
        showRewardLayer();
        disableTouch();
    } else if (tag == kOfferWallQuestionTag) {
        enableTouch();
        EngineExt::NativeInterface::showTapJoyWall();
        pauseTouches();
    } else if (tag >= kFirstPackQuestionTag && tag < kFirstPackQuestionTag + IAPProducts::kPackCount) {
        // Stored before the store is called, because the result falls back on it when the product
        // is unknown.
        m_selectedPack = tag - kFirstPackQuestionTag;
        AppStoreUtil::sharedAppStoreUtil()->buyItem(IAPProducts::productId(m_selectedPack), this);
        pauseTouches();
    }
}

// The timer alone brings the touches back, whatever the store answers, so a purchase that fails or
// never reports cannot leave the shop locked.
void IAPLayer::pauseTouches()
{
    disableTouch();
    // Without this an older timer would end the new pause early: asked at 0 s and again at 0.8 s,
    // touches would return at 1.0 s instead of 1.8 s.
    stopActionByTag(kTouchPauseActionTag);
    engine::RefPtr<engine::Action> pause = engine::Sequence::create(
        {engine::DelayTime::create(kTouchPauseSeconds), engine::CallFunc::create([this] { enableTouch(); })});
    pause->setTag(kTouchPauseActionTag);
    runAction(pause);
}

// Calls are not counted: one enable undoes any number of disables.
void IAPLayer::enableTouch()
{
    m_closeMenu->setEnabled(true);
    m_table->setTouchEnabled(true);
}

void IAPLayer::disableTouch()
{
    m_closeMenu->setEnabled(false);
    m_table->setTouchEnabled(false);
}

void IAPLayer::showRewardLayer()
{
    // Made on first use and then kept. The container owns it, and closing only makes it invisible,
    // so the plain pointer serves the next opening.
    if (!m_rewardLayer) {
        engine::RefPtr<RewardLayer> reward = RewardLayer::create();
        if (!reward) {
            return;
        }
        reward->setCloseHandler([this] { hideRewardLayer(); });
        m_container->addChild(reward, kRewardLayerTag, kRewardLayerTag);
        m_rewardLayer = reward.get();
    }
    // hideRewardLayer makes the counterpart call with 1 and true, so the two belong together.
    EngineExt::NativeInterface::showIconAd(0, false);
    m_rewardLayer->setVisible(true);
    disableTouch();
}

void IAPLayer::hideRewardLayer()
{
    if (!m_rewardLayer) {
        return;
    }
    m_rewardLayer->setVisible(false);
    enableTouch();
    EngineExt::NativeInterface::showIconAd(1, true);
}

void IAPLayer::btnCloseCallback()
{
    // The questions are children of the container, so closing now would shrink an open one away
    // and bring it back at the next show.
    if (isConfirmOpen()) {
        return;
    }
    hide();
}

void IAPLayer::appStoreUtilCallbackDidBuyItem(const std::string& productId)
{
    engine::logInfo("%s, itemId:%s", __PRETTY_FUNCTION__, productId.c_str());
    // The product bought decides the gold: the shop may have been made afresh (pack 0) since the
    // purchase began. Only an unknown product falls back to the pack confirmed last.
    std::optional<int> pack = IAPProducts::packOfProduct(productId);
    // An unknown product is credited all the same: after pack 3 was confirmed, it brings pack 3's
    // gold, and in a freshly made shop pack 0's.
    if (!pack) {
        engine::logWarning("IAPLayer: unknown product \"%s\", crediting the pack confirmed last",
                           productId.c_str());
    }
    const std::int64_t gold = IAPProducts::goldOfPack(pack.value_or(m_selectedPack));
    // The store credits a purchase itself only when it has no delegate. While this layer is the
    // delegate, this call is the one that gives the player the gold.
    IAPProducts::creditPurchase(gold);
    // Only the table comes back at once; the close button waits for the timer of pauseTouches.
    m_table->setTouchEnabled(true);
}

// Only logged: the gold is credited in appStoreUtilCallbackDidBuyItem, and touches return by the
// timer.
void IAPLayer::appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId)
{
    engine::logInfo("%s, itemId:%s", __PRETTY_FUNCTION__, productId.c_str());
}

void IAPLayer::appStoreUtilCallbackDidRestore(int item)
{
    // Logs the code as at least two hex digits, so 3 reads "03"; nothing is credited for a
    // restore.
    engine::logInfo("%s, restore:%02x", __PRETTY_FUNCTION__, static_cast<unsigned>(item));
}

void IAPLayer::appStoreUtilCallbackFreeUpdateAvailable(int status)
{
    (void)status;
    engine::logInfo("%s", __PRETTY_FUNCTION__);
}

// Read from the saved value on each call, so it does not depend on what this shop object has sold.
// The store answers -2 instead when no delegate is set.
int IAPLayer::getVemoraCoins()
{
    return PrivateUserDefault::getInAppCoin();
}
