/*
 * Each shown coin is a sprite taken from m_pool, listed in m_coins and given a cell by
 * m_positions; createCoin makes that move and returnToPool reverses it. Coins arrive from the
 * player state when the tab is filled and from game logic callbacks while it is active. A tap
 * stores the coin in m_target and sends the collector, whose arrival calls collectorAfterMove to
 * credit the value and free the sprite. Set-up runs background, buttons, objects, because each
 * step measures what the earlier ones made. active and deactive are a pair: the second empties the
 * field that the first fills again.
 */
#include "Scenes/MoneyLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/StoneCollectLayer.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Log.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

const char* const kBackgroundFrame = "main_back_2.png";
const char* const kItemButtonFrame = "main_btn_item.png";
const char* const kAdButtonFrame = "main_btn_ad.png";
const char* const kPayButtonFrame = "main_btn_pay.png";
const char* const kMusic = "BGM_Coin_Get.mp3";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kCoinSound = "SE_Coin.mp3";
// A stone always floats "+1".
constexpr std::int64_t kStoneFloatAmount = 1;
constexpr int kFloatFontSize = 20;
constexpr int kShownCoinZOrder = 1;
constexpr int kPooledCoinZOrder = 0;
constexpr int kCollectorZOrder = 2;
// The z-order the collector runs at.
constexpr int kCollectorRunZOrder = 1;
// Minutes shown in the advert after the item shop closes.
constexpr int kItemAdSplash = 180;

// The coin's box doubled around its centre: coins are small for a finger.
engine::Rect hitArea(const CoinSprite& coin)
{
    // A box at (100, 200) sized 40 by 40 becomes one at (80, 180) sized 80 by 80. Neighbouring
    // areas can therefore overlap, and onTouchBegan settles that by list order.
    const engine::Rect box = coin.getBoundingBox();
    return engine::Rect(box.origin.x - box.size.width / 2, box.origin.y - box.size.height / 2,
                        2 * box.size.width, 2 * box.size.height);
}

} // namespace

engine::RefPtr<MoneyLayer> MoneyLayer::create()
{
    engine::RefPtr<MoneyLayer> made = engine::makeRef<MoneyLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

MoneyLayer::~MoneyLayer()
{
    // The flag is true just between active and deactive, so a layer destroyed while its tab is
    // showing still unregisters itself from the game logic.
    if (m_observingLogic) {
        GameLogicManager::sharedManager()->removeObserver(this);
    }
    // The collector is reference counted and may outlive this layer if something else holds it, so
    // its pointer back to the layer is cleared.
    if (m_collector) {
        m_collector->setDelegate(nullptr);
    }
}

bool MoneyLayer::init()
{
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0))) {
        return false;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    m_centre = VisibleRect::center();
    // The multiplication comes first: a visible height of 1144 gives a field height of 890, and
    // other heights scale in proportion.
    m_fieldSize = engine::Size(visible.size.width, visible.size.height * 890 / 1144);
    m_tapFloor = CommonFunction::getAdHeight() + GlobalParam::sharedInstance()->getTabHeight();

    initBackground();
    initButton();
    // initButton returns nothing; a null m_itemButton is its sign of failure. Going on would make
    // initObject read the size of a null pay button.
    if (!m_itemButton) {
        return false;
    }
    initObject();
    // initObject reports failure the same way: a missing coin sprite or collector leaves
    // m_collector null, and later methods use it without checking.
    if (!m_collector) {
        return false;
    }
    m_floatLabels = FloatLabelManager::create(this);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    TableViewLayer::sharedLayer()->addObserver(this);
    return true;
}

void MoneyLayer::initBackground()
{
    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    if (!background) {
        engine::logWarning("MoneyLayer: no background frame %s", kBackgroundFrame);
        // The empty sprite stands in so that a child with kBackgroundTag exists; initObject reads
        // that child's width without a null check.
        background = engine::Sprite::create();
    }
    background->setPosition(m_centre);
    addChild(background, 0, kBackgroundTag);
}

void MoneyLayer::initButton()
{
    engine::RefPtr<CustomButton> item = CustomButton::create(
        kItemButtonFrame, [this](engine::Ref* sender) { itemCallback(sender); },
        [this](engine::Ref* sender) { itemBeforeCallback(sender); },
        [this](engine::Ref* sender) { itemAfterCallback(sender); });
    engine::RefPtr<CustomButton> ad = CustomButton::create(
        kAdButtonFrame, [this](engine::Ref* sender) { adCallback(sender); },
        [this](engine::Ref* sender) { adBeforeCallback(sender); },
        [this](engine::Ref* sender) { adAfterCallback(sender); });
    engine::RefPtr<CustomButton> pay = CustomButton::create(
        kPayButtonFrame, [this](engine::Ref* sender) { increaseGoldCallback(sender); },
        [this](engine::Ref* sender) { increaseGoldBeforeCallback(sender); },
        [this](engine::Ref* sender) { increaseGoldAfterCallback(sender); });
    // It is all or nothing: the members are assigned at the end, so one missing button leaves both
    // pointers null.
    if (!item || !ad || !pay) {
        engine::logError("MoneyLayer: a button frame of the gold tab is missing");
        return;
    }
    const engine::Size itemSize = item->getContentSize();
    // Positions are button centres, hence the half sizes. With a floor of 150 and a button of 100
    // by 60, the centre is (60, 190), which leaves 10 points at the left and below.
    item->setPosition(engine::Vec2(itemSize.width / 2 + 10, m_tapFloor + 10 + itemSize.height / 2));
    const engine::Size adSize = ad->getContentSize();
    ad->setPosition(
        engine::Vec2(item->getBoundingBox().getMaxX() + 10 + adSize.width / 2, item->getPositionY()));
    ad->setTag(kAdButtonTag);
    const engine::Rect levelPlate = GlobalParam::sharedInstance()->getframeLevelRect();
    // Half the button's height is taken off so that its top edge meets the bottom edge of the
    // level plate.
    pay->setPosition(
        engine::Vec2(getContentSize().width / 2, levelPlate.getMinY() - pay->getContentSize().height / 2));

    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({item, pay, ad});
    // With the menu at the origin, button boxes and coin boxes share the layer's coordinates.
    // createCoin and getCoinArea compare them directly and would go wrong if the menu were moved.
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuTag, kMenuTag);
    // These are plain pointers that own nothing; the menu, a child of this layer, keeps the
    // buttons alive.
    m_itemButton = item.get();
    m_payButton = pay.get();
}

void MoneyLayer::initObject()
{
    for (int i = 0; i < kPoolSize; ++i) {
        // The value 1 and the gold type are placeholders, as createCoin sets both each time it
        // hands a sprite out.
        engine::RefPtr<CoinSprite> coin = CoinSprite::create(1, CoinType::Gold);
        if (!coin) {
            engine::logError("MoneyLayer: a coin sprite cannot be made");
            return;
        }
        coin->setVisible(false);
        m_pool.push_back(coin);
        addChild(coin, kPooledCoinZOrder);
    }

    const engine::Rect visible = VisibleRect::getVisibleRect();
    GlobalParam* params = GlobalParam::sharedInstance();
    const float adHeight = CommonFunction::getAdHeight();
    const float tabHeight = params->getTabHeight();
    const float payHeight = m_payButton->getContentSize().height;
    const float backgroundWidth = getChildByTag(kBackgroundTag)->getContentSize().width;
    m_positions = PositionManager::create(
        engine::Vec2(visible.getMinX(), tabHeight + adHeight + payHeight), backgroundWidth,
        visible.getMaxY() - params->getHUDHeight() - adHeight - tabHeight - payHeight - 10, kFieldCells);
    // This has to come before the field is filled: fitting may replace m_positions, and the new
    // manager would know nothing of coins already placed by the old one.
    fitCoinGrid(engine::Vec2(visible.getMinX(), tabHeight + adHeight + payHeight), backgroundWidth,
                visible.getMaxY() - params->getHUDHeight() - adHeight - tabHeight - payHeight - 10);

    fillFromPlayerState();

    // The roaming area starts at the tap floor and ends at the field height: with a floor of 150
    // and a field of 890 it is 740 high.
    m_collector = CollectorSprite::create(
        engine::Rect(0, m_tapFloor, m_fieldSize.width, m_fieldSize.height - m_tapFloor));
    if (!m_collector) {
        engine::logError("MoneyLayer: the collector cannot be made");
        return;
    }
    m_collector->setPosition(m_centre);
    m_collector->animate();
    addChild(m_collector, kCollectorZOrder, kCollectorTag);
    m_collector->randomMove();
    m_collector->setDelegate(this);
}

engine::Rect MoneyLayer::getCoinArea() const
{
    // Between the button row and the pay button, across the visible width (all with the clearance).
    const engine::Rect visible = VisibleRect::getVisibleRect();
    // With the item button's top at 230 and the pay button's bottom at 800, the area runs from 232
    // to 798. If the buttons leave no gap, the height is held at 0 and fitCoinGrid gives up.
    const float bottom = m_itemButton->getBoundingBox().getMaxY() + kCoinClearance;
    const float top = m_payButton->getBoundingBox().getMinY() - kCoinClearance;
    return engine::Rect(visible.getMinX() + kCoinClearance, bottom, visible.size.width - 2 * kCoinClearance,
                        std::max(top - bottom, 0.0f));
}

void MoneyLayer::fitCoinGrid(engine::Vec2 origin, float width, float height)
{
    // The grid as measured from the field reaches past the window's left edge and down behind
    // the button row, where a coin can be neither seen whole nor tapped. The cells are spread in
    // proportion to the area the grid is given, so the area is scaled and moved until the cells,
    // and a coin's half size round them, lie in the room between the buttons. The cells' whole
    // steps round a little differently at another size, hence a second look.
    if (m_pool.empty() || !m_positions) {
        return;
    }
    const engine::Size coin = m_pool.front()->getBoundingBox().size;
    const engine::Rect room = getCoinArea();
    // The grid places coin centres, so the room is narrowed by half a coin on each side: a room
    // 320 wide and a coin 40 wide leave 280 for the centres.
    const engine::Rect wanted(room.getMinX() + coin.width / 2, room.getMinY() + coin.height / 2,
                              room.size.width - coin.width, room.size.height - coin.height);
    if (wanted.size.width <= 0 || wanted.size.height <= 0) {
        return;
    }
    // The least move that brings [low, high] inside [wantedLow, wantedHigh] (no wider than it).
    auto nudge = [](float low, float high, float wantedLow, float wantedHigh) {
        // For a wanted range of 18 to 300, the range 5 to 90 moves by 13 and the range 200 to 310
        // moves by -10.
        if (low < wantedLow) {
            return wantedLow - low;
        }
        return high > wantedHigh ? wantedHigh - high : 0.0f;
    };
    for (int pass = 0; pass < kCoinGridPasses; ++pass) {
        const engine::Rect bounds = m_positions->getPlacementBounds();
        // Stops before the divisions below can meet a zero size.
        if (bounds.size.width <= 0 || bounds.size.height <= 0) {
            return;
        }
        if (bounds.getMinX() >= wanted.getMinX() && bounds.getMaxX() <= wanted.getMaxX() &&
            bounds.getMinY() >= wanted.getMinY() && bounds.getMaxY() <= wanted.getMaxY()) {
            return;
        }
        // The cap at 1 means the grid is shrunk or left alone, never stretched. Bounds 400 wide
        // with 300 wanted give 0.75, so an area width of 600 becomes 450.
        const float sx = std::min(1.0f, wanted.size.width / bounds.size.width);
        const float sy = std::min(1.0f, wanted.size.height / bounds.size.height);
        // Each bound lies a fixed share of the area's size from the origin.
        const float left = origin.x + (bounds.getMinX() - origin.x) * sx;
        const float low = origin.y + (bounds.getMinY() - origin.y) * sy;
        origin += engine::Vec2(nudge(left, left + bounds.size.width * sx, wanted.getMinX(), wanted.getMaxX()),
                               nudge(low, low + bounds.size.height * sy, wanted.getMinY(), wanted.getMaxY()));
        width *= sx;
        height *= sy;
        // The area cannot be changed in place, so a new manager is built, with a fresh shuffle and
        // no placements.
        m_positions = PositionManager::create(origin, width, height, kFieldCells);
    }
}

void MoneyLayer::fillFromPlayerState()
{
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (!user) {
        return;
    }
    for (const CoinStruct& coin : user->getCoinsInScreenValue()) {
        // Filling stops when the pool runs out, so it never makes extra sprites: with 28 pooled
        // and 30 listed, the last two are not shown.
        if (m_pool.empty()) {
            break;
        }
        createCoin(coin.value, coin.type);
    }
}

void MoneyLayer::createCoin(std::int64_t value, CoinType type, engine::Vec2 point)
{
    (void)point;
    // Unlike the fill, a coin arriving when the pool is empty gets a new sprite, which then stays
    // in circulation and enlarges the pool for good.
    if (m_pool.empty()) {
        engine::RefPtr<CoinSprite> extra = CoinSprite::create(value, type);
        if (!extra) {
            engine::logError("MoneyLayer: a coin sprite cannot be made");
            return;
        }
        extra->disappear();
        addChild(extra, kPooledCoinZOrder);
        m_pool.push_back(extra);
    }
    // Sprites leave at the front and come back at the end, so the one taken has rested longest.
    // Stopping its actions ends any fade still running from its last use.
    engine::RefPtr<CoinSprite> coin = m_pool.front();
    coin->stopAllActions();
    coin->changeType(type);
    coin->appear();
    coin->setValue(value);
    reorderChild(coin.get(), kShownCoinZOrder);
    m_coins.push_back(coin);
    // The manager may find no cell, in which case the coin keeps its former position and holds no
    // cell.
    m_positions->addObject(coin.get());
    // A coin over the item button could not be tapped: try other cells, a bounded number of
    // times (the only free cells may all be under the button, or none may be free at all).
    const engine::Rect button = m_itemButton->getBoundingBox();
    for (int tries = 0; tries < kMaxReplaceTries && coin->getBoundingBox().intersectsRect(button); ++tries) {
        // The old cell must be given up first, or the coin would hold two cells at once.
        m_positions->removeObject(coin.get());
        m_positions->addObject(coin.get());
    }
    m_pool.erase(m_pool.begin());
}

// The caller must pass its own reference, not an element of m_coins: the erase at the end shifts
// and destroys elements while the argument is still in use. Coins after the removed one move down
// one index.
void MoneyLayer::returnToPool(const engine::RefPtr<CoinSprite>& coin, bool fade)
{
    if (fade) {
        coin->disappear();
    } else {
        coin->stopAllActions();
        coin->invisible();
    }
    m_pool.push_back(coin);
    m_positions->removeObject(coin.get());
    m_coins.erase(std::remove(m_coins.begin(), m_coins.end(), coin), m_coins.end());
}

void MoneyLayer::gameLogicDidCreateCoin(std::int64_t value)
{
    createCoin(value, CoinType::Gold);
}

void MoneyLayer::gameLogicDidCreateStone(CoinType kind, std::int64_t value)
{
    createCoin(value, kind);
}

void MoneyLayer::gameLogicDidDisappearStone(CoinType kind, std::int64_t value)
{
    (void)value;
    // The search runs from the newest coin back and removes at most one of that kind. If the
    // collector is already on its way to it, m_target keeps the sprite alive until arrival.
    for (auto it = m_coins.rbegin(); it != m_coins.rend(); ++it) {
        if ((*it)->getType() == kind) {
            const engine::RefPtr<CoinSprite> coin = *it;
            returnToPool(coin, true);
            return;
        }
    }
}

void MoneyLayer::gameLogicDidChangeCountDown(int seconds)
{
    hidePayButtonIfLate(seconds);
}

void MoneyLayer::hidePayButtonIfLate(std::int64_t secondsLeft)
{
    // At 60 seconds the button stays and at 59 it goes. Nothing in this class shows it again; its
    // box still bounds the coin area.
    if (secondsLeft <= kPayButtonHideSeconds) {
        m_payButton->setVisible(false);
    }
}

bool MoneyLayer::onTouchBegan(engine::Touch* touch)
{
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // A set m_target refuses further taps, so one coin is fetched at a time. Returning false
    // leaves the touch unclaimed.
    if (point.y <= m_tapFloor || m_collector->isBusy() || m_target) {
        return false;
    }
    for (std::size_t i = 0; i < m_coins.size(); ++i) {
        CoinSprite* coin = m_coins[i].get();
        // Coins still fading in or hidden are passed over. Where hit areas overlap, the earliest
        // coin in the list wins.
        if (coin->getOpacity() != 255 || !coin->isVisible() || !hitArea(*coin).containsPoint(point)) {
            continue;
        }
        // The collector reports the index back on arrival; by then a stone may have vanished and
        // shifted the list, so the coin itself is remembered and checked.
        m_target = m_coins[i];
        m_collector->moveTo(static_cast<int>(i), coin->getPosition(), kCollectorRunZOrder);
        break;
    }
    return true;
}

void MoneyLayer::collectorAfterMove(int index)
{
    const engine::RefPtr<CoinSprite> target = std::move(m_target);
    // A moved-from pointer need not be null, so it is cleared explicitly; otherwise onTouchBegan
    // could go on refusing taps.
    m_target = nullptr;
    // The coin it was sent to, still where it was or moved up the list by a vanished stone.
    const bool stillAtIndex = index >= 0 && static_cast<std::size_t>(index) < m_coins.size() &&
                              m_coins[static_cast<std::size_t>(index)] == target;
    engine::RefPtr<CoinSprite> coin;
    if (target && (stillAtIndex || std::find(m_coins.begin(), m_coins.end(), target) != m_coins.end())) {
        coin = target;
    }
    if (!coin) {
        // The coin went while the collector ran (its stone vanished, the tab was left): nothing
        // to pick up; the collector goes back to roaming.
        if (target && m_collector->getParent() == this && isVisible()) {
            // deactive clears m_target, so an arrival reported after the tab was left fails the
            // test above and does not set the collector roaming again.
            reorderChild(m_collector.get(), kCollectorZOrder);
            m_collector->randomMove();
        }
        return;
    }

    CommonFunction::myEffectPlayWithFile(kCoinSound);
    // These are read before the sprite goes back, because from then on it may be handed out again
    // with another value, type and place.
    const std::int64_t value = coin->getValue();
    const CoinType type = coin->getType();
    const engine::Vec2 position = coin->getPosition();
    // The coin leaves the field before it is credited, so whatever collectCoin sets off finds it
    // already gone.
    returnToPool(coin, true);
    GameLogicManager::sharedManager()->collectCoin(value, type);
    const std::int64_t shown = type != CoinType::Gold ? kStoneFloatAmount : value;
    m_floatLabels->start(GameTypeHelper::stringFrom(shown), position, kFloatFontSize);
    reorderChild(m_collector.get(), kCollectorZOrder);
    m_collector->randomMove();
    if (type != CoinType::Gold) {
        // The notice takes a number one lower than the stone's type: type 3 is passed as 2.
        engine::RefPtr<StoneCollectLayer> notice =
            StoneCollectLayer::create(VisibleRect::center(), static_cast<int>(type) - 1);
        if (notice) {
            // The old notice is removed once its successor exists, so at most one is shown and a
            // failed creation leaves the old one up.
            removeChildByTag(kStoneNoticeTag);
            addChild(notice, kStoneNoticeTag, kStoneNoticeTag);
        }
    }
}

void MoneyLayer::itemCallback(engine::Ref* sender)
{
    (void)sender;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    // Touches stay off while the shop is open; itemViewDidHide turns them on again. The gold shop
    // works the same way through iAPLayerDidHide.
    disableTouch();
    TableViewLayer::sharedLayer()->showItemTableView();
}

void MoneyLayer::adCallback(engine::Ref* sender)
{
    (void)sender;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    EngineExt::NativeInterface::showAppliPromotion();
}

void MoneyLayer::increaseGoldCallback(engine::Ref* sender)
{
    (void)sender;
    disableTouch();
    TableViewLayer::sharedLayer()->showIAPLayer();
}

void MoneyLayer::itemViewDidHide()
{
    EngineExt::NativeInterface::showAdSplash(kItemAdSplash);
    enableTouch();
}

void MoneyLayer::iAPLayerDidHide()
{
    enableTouch();
}

void MoneyLayer::enableTouch()
{
    // The layer and its menu take touches separately, so both are switched together here and in
    // disableTouch.
    setTouchEnabled(true);
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) {
        menu->setEnabled(true);
    }
}

void MoneyLayer::disableTouch()
{
    setTouchEnabled(false);
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) {
        menu->setEnabled(false);
    }
}

void MoneyLayer::active()
{
    setVisible(true);
    EngineExt::NativeInterface::showIconAd(1, true);
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->addObserver(this);
    m_observingLogic = true;
    TableViewLayer::sharedLayer()->addObserver(this);
    enableTouch();
    m_collector->animate();
    m_collector->randomMove();
    // The field is expected to be empty here, since the fill adds to what is shown; deactive sees
    // to that.
    fillFromPlayerState();
    PrivateUserDefault::setLastSceneIndex(SceneIndex::Gold, BossType::None);
    // The countdown callback comes with a change of time, so the button is checked at once for a
    // tab opened late in the game.
    hidePayButtonIfLate(logic->getGameRemainingTime());
}

void MoneyLayer::deactive()
{
    // Observers go first, so that no new coin is reported while the field is being emptied.
    GameLogicManager::sharedManager()->removeObserver(this);
    m_observingLogic = false;
    TableViewLayer::sharedLayer()->removeObserver(this);
    disableTouch();
    m_collector->reset();
    m_target = nullptr;
    // returnToPool shortens m_coins, so the loop takes the front coin until none is left instead
    // of iterating. Nothing is credited and the player state is untouched, so the next fill can
    // show the coins again.
    while (!m_coins.empty()) {
        const engine::RefPtr<CoinSprite> coin = m_coins.front();
        returnToPool(coin, false);
    }
    setVisible(false);
}
