/*
 * Runs the main game screen: four pages lie side by side in one container, and a tab tap moves
 * that container by whole screen widths, deactivating the pages left and activating the one shown.
 * init starts a new game, builds the tab bar, HUD and pages, and then registers for logic and menu
 * host events. Logic events go on to the HUD, while the menu host's events lock and free the tabs.
 * The tab callbacks, the tab buttons and the ending share m_pageIndex. When game time ends, the
 * screen returns to the home page, drops the HUD and plays a won or lost ending before the scene
 * is replaced.
 */
#include "Scenes/RootScene.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/AlchemyLayer.h"
#include "Menus/PopUpLayer.h"
#include "Menus/TableViewLayer.h"
#include "Menus/WelcomeBackLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/SettingLayer.h"
#include "Platform/SpriteFrameMenuItem.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BossSprite.h"
#include "Scenes/GameOverScene.h"
#include "Scenes/HUDLayer.h"
#include "Scenes/HomeLayer.h"
#include "Scenes/MoneyLayer.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/actions/Actions.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

namespace {

const char* const kNewContentText =
    "あらたに\nとくしゅこうげき：４つ\nモンスター：６体\nが　ついか　された！";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kThunderSound = "SE_Thunder_L.mp3";
const char* const kThunderAnimation = "effect_thunder";

// The tab buttons, left to right: off frame, on frame.
const char* const kTabFrames[4][2] = {
    {"main_btn_battle_off.png", "main_btn_battle_on.png"},
    {"main_btn_coin_off.png", "main_btn_coin_on.png"},
    {"main_btn_summons_off.png", "main_btn_summons_on.png"},
    {"main_btn_setup_off.png", "main_btn_setup_on.png"},
};

// Node colours multiply the picture: white shows it unchanged, the grey dims it to about 65 % (166
// / 255), and black leaves a dark silhouette.
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(166, 166, 166);
const engine::Color3B kBlack(0, 0, 0);

// The Demon King's blinks at the end: seconds per blink action and the blinks of each, then the
// tint back to white that runs beside them (wait, tint, wait).
struct EndingTimings {
    float blinkSeconds;
    // Every blink action lasts the same time, so the growing counts make the blinking faster: in
    // kWonEnding from 3 in 1.5 s (2 a second) to 50 in 1.5 s (about 33 a second).
    unsigned blinks[6];
    float tintDelay;
    float tintSeconds;
    float afterTint;
};
const EndingTimings kWonEnding = {1.5f, {3, 4, 6, 10, 30, 50}, 4.5f, 4.5f, 2.0f};
const EndingTimings kLostEnding = {1.0f, {2, 3, 5, 10, 30, 50}, 3.0f, 3.0f, 2.0f};

UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

// Missing user data counts as time over, so the callbacks that ask here open no page without it.
bool isGameTimeOver()
{
    return !userData() || userData()->getRemainingTime() <= 0;
}

} // namespace

engine::RefPtr<RootScene> RootScene::create()
{
    engine::RefPtr<RootScene> layer = engine::makeRef<RootScene>();
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}

engine::RefPtr<engine::Scene> RootScene::scene()
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<RootScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    // The tag constant is passed twice, as drawing order and as tag; the same is done for the
    // children below, so changing a tag's value also changes what is drawn over what.
    scene->addChild(layer, kTag, kTag);
    return scene;
}

RootScene::~RootScene()
{
    // A layer made but never shown is still on the logic's list.
    if (m_observing) {
        GameLogicManager::sharedManager()->removeObserver(this);
    }
}

bool RootScene::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    // Has to come before initLayer, which fills the HUD from the user data's EXP, speed, coins and
    // remaining time.
    GameLogicManager::sharedManager()->startNewGame();
    initTabView();
    initLayer();
    // Registered after startNewGame and the building of the layers, so changes made up to here
    // reach the HUD through the values it is created with, not through events.
    GameLogicManager::sharedManager()->addObserver(this);
    m_observing = true;
    TableViewLayer::sharedLayer()->addObserver(this);
    m_pageIndex = 0;
    return true;
}

// Lays the four buttons from left to right, each scaled to a quarter of the visible width and
// standing on top of the ad strip. With a visible width of 640 from x = 0 and frames 200 wide, the
// scale is 0.8 and the buttons start at 0, 160, 320 and 480.
void RootScene::initTabView()
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const std::function<void()> actions[4] = {[this] { homeCallback(); }, [this] { goldCallback(); },
                                              [this] { alchemyCallback(); }, [this] { settingCallback(); }};
    std::vector<engine::RefPtr<engine::MenuItem>> buttons;
    float x = visible.origin.x;
    const float y = visible.origin.y + CommonFunction::getAdHeight();
    float scale = 1;
    for (int i = 0; i < 4; ++i) {
        // The button keeps its own copy of the callback, because the actions array is gone when
        // this method returns and the taps come later.
        std::function<void()> action = actions[i];
        // The on frame also serves as the disabled picture, since the current tab is marked by
        // disabling its button.
        engine::RefPtr<SpriteFrameMenuItem> button = SpriteFrameMenuItem::create(
            kTabFrames[i][0], kTabFrames[i][1], kTabFrames[i][1], [action](engine::Ref*) { action(); });
        if (!button) {
            // One missing button means no tab menu at all; disableButton and enableButton then
            // find nothing and return.
            return;
        }
        button->setAnchorPoint(engine::Vec2(0, 0));
        scale = visible.size.width * 0.25f / button->getContentSize().width;
        button->setScale(scale);
        button->setPosition(x, y);
        x = button->getBoundingBox().getMaxX();
        buttons.push_back(button);
    }
    // The home tab is current: its button shows the on frame.
    buttons[0]->setEnabled(false);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(buttons);
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kTabMenuTag, kTabMenuTag);
    // The bounding box gives the height after scaling, which gameOver later adds when it places
    // the boss above the tabs.
    GlobalParam::sharedInstance()->setTabHeight(buttons[0]->getBoundingBox().size.height);

    engine::RefPtr<engine::Sprite> badge = engine::Sprite::createWithSpriteFrameName("main_new.png");
    if (badge) {
        const engine::Rect summons = buttons[2]->getBoundingBox();
        badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Here scale still holds the factor of the last button in the loop, so the badge shrinks
        // or grows with the tab bar.
        badge->setScale(scale);
        badge->setPosition(summons.getMidX(), summons.getMidY());
        addChild(badge, kNewMonsterTag, kNewMonsterTag);
    }
    // The badge has just been added, so its first visibility is settled here; later changes come
    // by notification.
    checkNewMonsterIcon();
}

// Places page n at n screen widths from the left edge, the layout showPage and settingCallback
// count on when they move the container. The members hold plain pointers, kept alive by the parent
// each child is added to; a page that could not be made leaves its pointer null, which is why they
// are tested before use.
void RootScene::initLayer()
{
    engine::RefPtr<engine::Layer> container = engine::Layer::create();
    addChild(container, kContainerTag, kContainerTag);
    m_container = container.get();

    UserDataModel* user = userData();
    engine::RefPtr<HUDLayer> hud =
        HUDLayer::create(user->getEXP(), user->getExpSpeedOnline(), user->getCoin(),
                         static_cast<long>(user->getRemainingTime()));
    if (hud) {
        addChild(hud, kHUDTag, kHUDTag);
        m_hud = hud.get();
    }

    const engine::Vec2 origin = VisibleRect::leftBottom();
    const float width = VisibleRect::getVisibleRect().size.width;
    engine::RefPtr<HomeLayer> home = HomeLayer::create();
    if (home) {
        home->setPosition(origin);
        // Home starts active to match the page index 0 that init sets and the tab button already
        // disabled for it.
        home->active();
        m_container->addChild(home, kHomeTag, kHomeTag);
        m_homeLayer = home.get();
    }
    if (m_hud) {
        m_hud->toHomeLayer();
    }
    engine::RefPtr<MoneyLayer> money = MoneyLayer::create();
    if (money) {
        money->setPosition(origin.x + width, origin.y);
        money->deactive();
        m_container->addChild(money, kMoneyTag, kMoneyTag);
        m_moneyLayer = money.get();
    }
    engine::RefPtr<AlchemyLayer> alchemy = AlchemyLayer::create();
    if (alchemy) {
        alchemy->setPosition(origin.x + 2 * width, origin.y);
        m_container->addChild(alchemy, kAlchemyTag, kAlchemyTag);
        m_alchemyLayer = alchemy.get();
    }
    engine::RefPtr<SettingLayer> setting = SettingLayer::create();
    if (setting) {
        setting->setPosition(origin.x + 3 * width, origin.y);
        m_container->addChild(setting, kSettingTag, kSettingTag);
        m_settingLayer = setting.get();
    }
    if (!getChildByTag(kMenuHostTag)) {
        // A root scene made while the one before still shows (a new game started over the old
        // one) takes the host over.
        TableViewLayer* host = TableViewLayer::sharedLayer();
        if (host->getParent()) {
            // Taken out without cleanup, so the shared host's running actions and scheduled calls
            // survive the move to the new parent.
            host->removeFromParentAndCleanup(false);
        }
        addChild(host, kMenuHostTag, kMenuHostTag);
    }

    if (PrivateUserDefault::getValue(kNewContentKey, false)) {
        // The box keeps the proportions 401 : 386. With a visible width of 640 it becomes 448 wide
        // and about 431 high.
        const float noticeWidth = width * 0.7f;
        engine::RefPtr<PopUpLayer> notice =
            PopUpLayer::create(VisibleRect::center(), engine::Size(noticeWidth, noticeWidth * 386 / 401),
                               kNewContentText, false);
        if (notice) {
            notice->setFontSize(kNoticeFontSize);
            addChild(notice, kNoticeTag, kNoticeTag);
        }
        // Cleared as soon as the notice has had its turn, so the next root scene doesn't show it
        // again.
        PrivateUserDefault::setValue(kNewContentKey, false);
    }
}

void RootScene::onEnter()
{
    engine::Layer::onEnter();
    EngineExt::NativeInterface::showAd(true);
    EngineExt::NativeInterface::showHouseAd(true);
    EngineExt::NativeInterface::showGenuineAd(false);
    EngineExt::NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
    // Paired with removeAllObservers in onExit: the callback captures this and must not stay
    // registered once the layer has left.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { checkNewMonsterIcon(); }, kNewMonsterNotification);
}

void RootScene::showWelcomeBack()
{
    // The report is taken before the checks, so it is also fetched when the game has ended and no
    // box follows.
    const OfflineReport report = GameLogicManager::sharedManager()->takeOfflineReport();
    if (m_gameEnded || !WelcomeBackLayer::isDue(report)) {
        return;
    }
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float width = 0.9f * visible.width;
    engine::RefPtr<WelcomeBackLayer> box =
        WelcomeBackLayer::create(VisibleRect::center(), engine::Size(width, width * 236 / 401), report);
    if (!box) {
        return;
    }
    // An older box goes only once the new one exists, so a failed creation leaves it standing and
    // two boxes never lie on top of each other.
    removeChildByTag(kWelcomeBackTag);
    addChild(box, kWelcomeBackTag, kWelcomeBackTag);
}

void RootScene::onExit()
{
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    GameLogicManager::sharedManager()->removeObserver(this);
    m_observing = false;
    if (TableViewLayer* host = TableViewLayer::getExistingLayer()) {
        host->removeObserver(this);
    }
    // Asking the container by tag also covers a page that was never made: without the child its
    // pointer isn't touched.
    if (m_container->getChildByTag(kHomeTag)) {
        m_homeLayer->deactive();
    }
    if (m_container->getChildByTag(kMoneyTag)) {
        m_moneyLayer->deactive();
    }
    engine::Layer::onExit();
}

// ---- Tabs ---------------------------------------------------------------------------------------

void RootScene::homeCallback()
{
    // The index has to be set before showPage, whose closing enableButton leaves the button with
    // this index disabled. Unlike the other tabs, home doesn't ask for the remaining time, so
    // gameEnd can come back here after time has run out.
    m_pageIndex = 0;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    showPage(0);
}

void RootScene::goldCallback()
{
    m_pageIndex = 1;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    // Once time is over the tap still sounds, but the page on show stays.
    if (!isGameTimeOver()) {
        showPage(1);
    }
}

void RootScene::alchemyCallback()
{
    m_pageIndex = 2;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    if (!isGameTimeOver()) {
        showPage(2);
    }
}

// Does its own switching instead of calling showPage, so the HUD gets its settings layout and the
// visit isn't added to the ad count.
void RootScene::settingCallback()
{
    m_pageIndex = 3;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    if (isGameTimeOver()) {
        return;
    }
    if (m_homeLayer) {
        m_homeLayer->deactive();
    }
    if (m_moneyLayer) {
        m_moneyLayer->deactive();
    }
    if (m_alchemyLayer) {
        m_alchemyLayer->deactive();
    }
    if (m_settingLayer) {
        m_settingLayer->active();
    }
    disableButton();
    if (m_hud) {
        m_hud->toSettingLayer();
    }
    m_container->setPosition(-3 * VisibleRect::getVisibleRect().size.width, 0);
    enableButton();
}

// Takes pages 0 to 2; the settings page is only ever left here, never entered. Pages 1 and 2 share
// the HUD's money layout.
void RootScene::showPage(int page)
{
    disableButton();
    if (m_hud) {
        if (page == 0) {
            m_hud->toHomeLayer();
        } else {
            m_hud->toMoneyLayer();
        }
    }
    // Leave the other pages before the new one starts, so only one page listens at a time.
    if (page != 0 && m_homeLayer) {
        m_homeLayer->deactive();
    }
    if (page != 1 && m_moneyLayer) {
        m_moneyLayer->deactive();
    }
    if (m_settingLayer) {
        m_settingLayer->deactive();
    }
    if (page != 2 && m_alchemyLayer) {
        m_alchemyLayer->deactive();
    }
    if (page == 0 && m_homeLayer) {
        m_homeLayer->active();
    } else if (page == 1 && m_moneyLayer) {
        m_moneyLayer->active();
    } else if (page == 2 && m_alchemyLayer) {
        m_alchemyLayer->active();
    }
    // Moving the container left by page widths brings that page on screen: with a width of 640,
    // page 2 was placed at origin + 1280, and x = -1280 puts it back at the origin.
    m_container->setPosition(-static_cast<float>(page) * VisibleRect::getVisibleRect().size.width, 0);
    enableButton();
    if (page != 0) {
        // Each opening of page 1 or 2 raises the stored count, and the raised value is handed on:
        // a stored 4 is saved and passed as 5.
        const int count = PrivateUserDefault::getADCountCoin() + 1;
        PrivateUserDefault::setADCountCoin(count);
        EngineExt::NativeInterface::showAdSplashCoin(count);
    }
}

// Locks the menu as well as each button, and greys the buttons so that the lock shows. It stays in
// force until enableButton, for example for as long as the table view is open.
void RootScene::disableButton()
{
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kTabMenuTag));
    if (!menu) {
        return;
    }
    menu->setEnabled(false);
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) {
            item->setEnabled(false);
            item->setColor(kGrey);
        }
    }
}

// Frees every tab but the current one. The count runs over the menu items in the order they were
// added, which must stay the order of the page numbers: with m_pageIndex 2, items 0, 1 and 3 can
// be tapped and item 2 stays disabled, showing its on frame in full colour.
void RootScene::enableButton()
{
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kTabMenuTag));
    if (!menu) {
        return;
    }
    menu->setEnabled(true);
    int index = 0;
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) {
            item->setEnabled(index != m_pageIndex);
            item->setColor(kWhite);
            ++index;
        }
    }
}

void RootScene::checkSound()
{
    if (m_pageIndex == 0 && m_homeLayer) {
        m_homeLayer->checkSound();
    }
}

// ---- New monster badge --------------------------------------------------------------------------

void RootScene::checkNewMonsterIcon()
{
    // Without user data the badge is hidden.
    if (userData() && userData()->isHaveNewMonsterMark()) {
        createNewMonsterIcon();
    } else {
        hideNewMonsterIcon();
    }
}

// Makes nothing new: it only shows the badge that initTabView added, and does nothing if there is
// none.
void RootScene::createNewMonsterIcon()
{
    if (engine::Node* badge = getChildByTag(kNewMonsterTag)) {
        badge->setVisible(true);
    }
}

void RootScene::hideNewMonsterIcon()
{
    if (engine::Node* badge = getChildByTag(kNewMonsterTag)) {
        badge->setVisible(false);
    }
}

// ---- Logic and menu host events -----------------------------------------------------------------

void RootScene::gameLogicDidChangeEXP(double exp)
{
    // gameOver removes the HUD and clears the pointer, so events arriving during the ending stop
    // here.
    if (m_hud) {
        m_hud->updateExp(exp);
    }
}

void RootScene::gameLogicDidChangeEXPIncreaseSpeed(double speed)
{
    if (m_hud) {
        m_hud->updateExpPerSec(speed);
    }
}

// A revival during the catch-up after time away comes without a speed event: without this the HUD
// would go on showing the 0 EXP/sec of the death until the next tap.
void RootScene::gameLogicDidChangeAliveStatus(bool alive)
{
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (m_hud && user) {
        m_hud->updateExpPerSec(alive ? user->getExpSpeedOnline() : 0.0);
    }
}

void RootScene::gameLogicDidChangeCoin(std::int64_t coin, std::int64_t change)
{
    if (m_hud) {
        m_hud->updateCoin(coin, change);
    }
}

void RootScene::gameLogicDidChangeCountDown(int seconds)
{
    if (m_hud) {
        m_hud->updateTime(seconds);
    }
    // Touches end with one second still to go, ahead of the end event: 2 leaves the home page
    // usable, 1 or 0 locks it.
    if (seconds <= 1 && m_homeLayer) {
        m_homeLayer->disableTouch();
    }
}

void RootScene::gameLogicDidEndGameTime()
{
    gameEnd();
}

void RootScene::tableViewDidShow()
{
    disableButton();
}

void RootScene::tableViewDidHide()
{
    enableButton();
}

// ---- The ending ---------------------------------------------------------------------------------

void RootScene::gameEnd()
{
    // A trip to the background during the ending makes the logic report the end again when the
    // app comes back; the ending is already under way.
    if (m_gameEnded) {
        return;
    }
    m_gameEnded = true;
    // Brings the container back to the home page, where the ending plays; this is the same path as
    // a tap, button sound included.
    if (m_pageIndex != 0) {
        homeCallback();
    }
    TableViewLayer* host = TableViewLayer::sharedLayer();
    host->setVisible(false);
    // Without this, a hide event from the host would call enableButton and free the tabs in the
    // middle of the ending.
    host->removeObserver(this);
    if (m_settingLayer) {
        m_settingLayer->deactive();
    }
    if (m_alchemyLayer) {
        m_alchemyLayer->deactive();
    }
    if (m_moneyLayer) {
        m_moneyLayer->deactive();
    }
    if (m_homeLayer) {
        m_homeLayer->active();
        m_homeLayer->disableTouch();
    }
    // Has to come after homeCallback, because showPage ends by enabling the buttons again.
    disableButton();
    // With no user data the game counts as lost.
    gameOver(userData() && userData()->isKillFinalBoss());
}

void RootScene::gameOver(bool killedFinalBoss)
{
    if (m_homeLayer) {
        m_homeLayer->gameOver();
    }
    removeChildByTag(kHUDTag);
    // The pointer doesn't own the HUD, so it must be cleared along with the removal; the event
    // handlers test it.
    m_hud = nullptr;

    engine::RefPtr<BossSprite> boss = BossSprite::create(2);
    if (!boss) {
        // Without a boss there is nothing to carry the timed actions, so the ending is skipped and
        // the scene changes at once.
        toGameOverScene();
        return;
    }
    const engine::Vec2 centre = VisibleRect::center();
    // Lifted by the height of the ad strip and the tabs: with a centre at 480, a strip of 100 and
    // tabs of 120, the boss stands at 700.
    boss->setPosition(centre.x, centre.y + CommonFunction::getAdHeight() +
                                    GlobalParam::sharedInstance()->getTabHeight());
    boss->animate();
    addChild(boss, kBossTag, kBossTag);
    boss->setVisible(true);
    boss->setColor(kBlack);

    const EndingTimings& timing = killedFinalBoss ? kWonEnding : kLostEnding;
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> blinks;
    for (unsigned count : timing.blinks) {
        blinks.push_back(engine::Blink::create(timing.blinkSeconds, count));
    }
    boss->runAction(engine::Sequence::create(blinks));
    engine::RefPtr<engine::CallFunc> then = engine::CallFunc::create([this, killedFinalBoss] {
        if (killedFinalBoss) {
            runDisappearEffect();
        } else {
            runThunderEffect();
        }
    });
    // Runs beside the blinking as a second sequence on the same sprite, and its last step picks
    // the effect: 11 s after the start when won, 8 s when lost.
    boss->runAction(engine::Sequence::create({engine::DelayTime::create(timing.tintDelay),
                                              engine::TintTo::create(timing.tintSeconds, kWhite),
                                              engine::DelayTime::create(timing.afterTint), then}));
}

void RootScene::runDisappearEffect()
{
    if (engine::Node* boss = getChildByTag(kBossTag)) {
        boss->runAction(engine::FadeOut::create(0.2f));
    }
    // The wait runs on the layer, not on the boss, so the scene changes even if the boss is gone.
    // The boss fades in 0.2 s, which leaves 0.2 s of empty battlefield.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.4f), engine::CallFunc::create([this] { toGameOverScene(); })}));
}

void RootScene::runThunderEffect()
{
    engine::RefPtr<engine::Sprite> thunder =
        engine::Sprite::createWithSpriteFrameName("main_ef_thunder_1.png");
    if (!thunder) {
        // An empty sprite stands in for a missing picture, because the sequence below, which also
        // changes the scene, needs a node to run on.
        thunder = engine::Sprite::create();
    }
    // Anchored at the middle of its lower edge, so the bolt's foot meets the player's position.
    thunder->setAnchorPoint(engine::Vec2(0.5f, 0));
    thunder->setPosition(m_homeLayer ? m_homeLayer->getPlayerPosition() : VisibleRect::center());
    addChild(thunder, kThunderTag, kThunderTag);

    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    engine::RefPtr<engine::Animation> animation = cache->animationByName(kThunderAnimation);
    if (!animation) {
        animation = CommonFunction::createCCAnimation("main_ef_thunder_%d.png", 1, 5, 0.2f);
        if (animation) {
            // Kept in the cache under its name, so the next lost ending finds it ready.
            cache->addAnimation(animation, kThunderAnimation);
        }
    }
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    // If the animation can't be had, its step is left out and the scene change becomes the first
    // step.
    if (animation) {
        steps.push_back(engine::Animate::create(animation));
    }
    // Asked for before the 0.5 s fade, so the transition doesn't wait for the thunder to vanish.
    steps.push_back(engine::CallFunc::create([this] { toGameOverScene(); }));
    steps.push_back(engine::FadeOut::create(0.5f));
    thunder->runAction(engine::Sequence::create(steps));
    CommonFunction::myEffectPlayWithFile(kThunderSound);
    // Timed separately from the thunder's sequence: the home page's dead() follows 0.4 s after the
    // strike begins, whether or not there is an animation.
    runAction(engine::Sequence::create({engine::DelayTime::create(0.4f), engine::CallFunc::create([this] {
                                            if (m_homeLayer) {
                                                m_homeLayer->dead();
                                            }
                                        })}));
}

void RootScene::toGameOverScene()
{
    engine::RefPtr<engine::Scene> next = GameOverScene::scene();
    // If the game over scene can't be made, the current scene stays up; otherwise it gives way
    // through a 3 s fade over white.
    if (next) {
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(3.0f, next, engine::Color3B(255, 255, 255)));
    }
}
