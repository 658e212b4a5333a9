/*
 * Plays the fight against the Demon King, whose outcome is fixed before the gauge starts to move.
 * Once the scene transition ends, the opening text leads to the boss's entrance and then to a
 * gauge drain whose depth and length come from the player's experience. A lost fight drops the
 * fellows one by one, strikes the hero and returns to the root scene; a won one continues through
 * the boss's delegate callbacks to the egg or to the closing texts. The stored boss type and tap
 * count let a fight left at the egg resume there. Timed steps are chained by action sequences,
 * each ending in a call to the next method.
 */
#include "Scenes/BattleScene.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AnimationCache.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/input/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Transition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

const char* const kAtlas = "main_gameimage_back_boss.plist";
const char* const kFirstBackground = "main_back_3a.png";
const char* const kLaterBackground = "main_back_3b.png";
const char* const kTextFrame = "main_frame_5.png";
const char* const kGaugeFrame = "main_gauge_1.png";
const char* const kGaugeBar = "main_gauge_2.png";
const char* const kThunderFrame = "main_ef_thunder_1.png";
// The number is filled in by createCCAnimation, which endBattle asks for frames 1 to 5.
const char* const kThunderFormat = "main_ef_thunder_%d.png";
// The name under which endBattle keeps the built animation in the shared cache, so a later lost
// fight reuses it.
const char* const kThunderAnimation = "effect_thunder";
const char* const kGameOverLogo = "main_logo_gameover_.png";
const char* const kCongratulationLogo = "main_logo_Congratulations.png";
const char* const kRebornFrame = "main_enemy_5.png";
const char* const kContinueTitle = "main_char_continue.png";
const char* const kPlayAgainButton = "main_btn_playagain.png";
const char* const kContinueButton = "main_btn_continue.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kBattleMusic = "BGM_Boss_Battle.mp3";
const char* const kAttackSound = "SE_Attack.mp3";
const char* const kBossSound = "SE_Boss.mp3";
const char* const kThunderSound = "SE_Thunder_L.mp3";
const char* const kGameOverJingle = "Jingle_Gameover.mp3";
const char* const kClearJingle = "Jingle_Clear.mp3";
// Set (a plain key, flushed at once) when the first form is beaten: the root scene then tells what
// the next days bring.
const char* const kNewMonsterPreference = "new_monster";

// The lost fight's clock starts this long after the drain.
constexpr float kUpdateDelay = 0.2f;
// Hit flashes on the Demon King, every this many seconds.
constexpr float kEffectInterval = 0.1f;
// A fall is due when the drain has run this close to its time (frames of 1/60 s do not add up
// exactly to whole seconds).
constexpr float kFallTolerance = 1e-4f;
// Marks the drain on the gauge so that update() can find it and read its elapsed time.
constexpr int kDrainActionTag = 0x4452;
constexpr float kStartTextFontSize = 15;
constexpr float kClosingTextFontSize = 14;
// Points between the frame's outer edge and the closing texts: clear of its drawn border.
constexpr float kClosingTextInset = 12;
// Seconds a finished closing text stays readable before showNextText() replaces it.
constexpr float kNextTextDelay = 1.5f;

// Scheduler keys: unschedule() finds a timer by the key it was scheduled with, so both sides must
// use these constants.
const char* const kRandomEffectKey = "randomEffect";
const char* const kStartUpdateKey = "startUpdate";

// Falls back to an empty sprite with a warning when the frame is missing, so callers can position,
// add and animate the result without a null test. Its size must not be relied on to be that of a
// picture.
engine::RefPtr<engine::Sprite> frameOrEmpty(const char* frameName)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        engine::logWarning("BattleScene: no sprite frame %s", frameName);
        sprite = engine::Sprite::create();
    }
    return sprite;
}

// Wraps a function as an action so it can stand in a Sequence; it takes no time and runs when the
// steps before it are done.
engine::RefPtr<engine::FiniteTimeAction> call(std::function<void()> function)
{
    return engine::CallFunc::create(std::move(function));
}

// Divides a 31-bit draw by 2^31, giving 0 to 1: a draw of 1073741824 gives 0.5. The largest draws
// round up to exactly 1 in a float, so do not use the result as an exclusive bound, for instance
// to index an array.
float uniform()
{
    return static_cast<float>(engine::Random::lrand48()) / 2147483648.0f;
}

// Callers test the result for null and then go on as for a player without experience or without a
// final victory.
UserDataModel* user()
{
    return GameLogicManager::sharedManager()->getUserData();
}

} // namespace

// The layer's tag doubles as its z-order. Null when the layer cannot be initialised, so the caller
// has to check before showing the scene.
engine::RefPtr<engine::Scene> BattleScene::scene(int bossLevel)
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<BattleScene> layer = create(bossLevel);
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer, kTag, kTag);
    return scene;
}

engine::RefPtr<BattleScene> BattleScene::create(int bossLevel)
{
    engine::RefPtr<BattleScene> made = engine::makeRef<BattleScene>();
    if (!made->init(bossLevel)) {
        return nullptr;
    }
    return made;
}

// Sequences hold their own references to the boss, so it can outlive this layer; clearing the
// delegate keeps it from calling back into a destroyed object.
BattleScene::~BattleScene()
{
    if (m_boss) {
        m_boss->setDelegate(nullptr);
    }
}

// Works on a logarithmic scale, so the gauge measures the number of digits of the experience
// rather than its amount. Experience equal to the square root of the target gives 50; the target
// or more gives 100. Values up to 10 count as 10, which keeps the logarithm at 1 or above, so the
// result stays positive even for zero experience. Levels outside 0 and 1 use the nearest target.
float BattleScene::drainPercent(double exp, int bossLevel)
{
    const double e = exp <= 10 ? 10.0 : exp;
    const double target = kTargetEXP[std::min(std::max(bossLevel, 0), 1)];
    float d = static_cast<float>(std::log10(e) / std::log10(target) * 100);
    // The ratio of two logarithms can miss 100 by a rounding step; a full drain must leave the
    // gauge at exactly zero.
    if (std::fabs(d - 100.0f) < std::numeric_limits<float>::epsilon()) {
        d = 100;
    }
    return std::min(d, 100.0f);
}

// Builds the still picture only: the fight itself waits for onEnterTransitionDidFinish(). Touches
// stay off until the egg is ready to be hit, and a missing hero or boss makes the whole scene
// fail.
bool BattleScene::init(int bossLevel)
{
    if (!engine::Layer::init()) {
        return false;
    }
    m_bossLevel = bossLevel;
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const engine::Vec2 centre = VisibleRect::center();
    m_partyCentre = engine::Vec2(centre.x, centre.y + visible.size.height * 0.125f);
    m_fieldSize = visible.size;
    m_textStep = 0;
    // Taps saved during an earlier visit count on, so an egg that was partly beaten keeps its
    // progress.
    m_taps = PrivateUserDefault::getTapCounts();

    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);

    engine::RefPtr<engine::Sprite> background =
        frameOrEmpty(bossLevel == 0 ? kFirstBackground : kLaterBackground);
    background->setPosition(centre);
    addChild(background, kBackgroundTag, kBackgroundTag);

    // The party stands on a circle around the boss. On a screen 480 points high its centre is 60
    // above the middle and its radius 160, so the hero stands 100 below the middle, at angle -90.
    // The fellows' angles are then derived from that starting value.
    m_partyRadius = visible.size.height / 3;
    m_lastFellowAngle = -90;
    m_hero = PlayerSprite::create();
    if (!m_hero) {
        engine::logError("BattleScene: the hero cannot be made");
        return false;
    }
    m_hero->animate();
    m_hero->setPosition(engine::Vec2(m_partyCentre.x, m_partyCentre.y - m_partyRadius));
    addChild(m_hero, kHeroTag, kHeroTag);
    if (UserDataModel* player = user()) {
        for (int position = 0; position < 6; ++position) {
            createFellow(player->getSoldier(player->getSoldierIDAtPosition(position)), position);
        }
    }

    // Sprite forms count from 1 and stop at 2: level 0 gives form 1, level 1 and above give form
    // 2.
    m_boss = BossSprite::create(std::min(bossLevel + 1, 2));
    if (!m_boss) {
        engine::logError("BattleScene: the Demon King cannot be made");
        return false;
    }
    m_boss->setPosition(m_partyCentre);
    m_boss->setDelegate(this);
    // Hidden until bossAppear(), so the opening text plays over a field without him.
    m_boss->setVisible(false);
    addChild(m_boss, kBossTag, kBossTag);

    m_effects = EffectManager::create(this);
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchEnabled(false);
    return true;
}

// Adds one fellow to the arc and to the list of those standing. An empty position, an ID that
// already stands, or a type other than Fellow and Monster is skipped before the angle advances, so
// it leaves no gap in the arc.
void BattleScene::createFellow(UserSoldierModel* soldier, int position)
{
    if (!soldier) {
        return;
    }
    const int id = soldier->getID();
    for (const auto& standing : m_fellows) {
        if (standing.first == id) {
            return;
        }
    }
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(id);
    if (!model || (model->getType() != SoldierType::Fellow && model->getType() != SoldierType::Monster)) {
        return;
    }
    engine::RefPtr<FellowSprite> fellow = FellowSprite::create(soldier);
    if (!fellow) {
        return;
    }
    // Alternately left and right of the hero, 20 degrees further out each pair.
    const float b = m_lastFellowAngle;
    // Starting from -90 this yields -110, -70, -130, -50, -150, -30: an angle left of the hero is
    // mirrored to the right, and one on the right goes back to the left, 20 degrees further out.
    const float angle = b < -90 ? -180 - b : -200 - b;
    m_lastFellowAngle = angle;
    const float radians = angle * static_cast<float>(M_PI) / 180;
    fellow->setPosition(engine::Vec2(m_partyCentre.x + m_partyRadius * std::cos(radians),
                                     m_partyCentre.y + m_partyRadius * std::sin(radians)));
    fellow->animate();
    // The box is measured after animate(), since the size depends on the picture shown. A fellow
    // reaching past a side edge is brought back inside with a 10 point margin and raised by 20.
    const engine::Rect box = fellow->getBoundingBox();
    const float halfWidth = box.size.width / 2;
    if (box.getMinX() < 0) {
        fellow->setPosition(engine::Vec2(halfWidth + 10, fellow->getPositionY() + 20));
    } else if (box.getMaxX() > m_fieldSize.width) {
        fellow->setPosition(engine::Vec2(m_fieldSize.width - 10 - halfWidth, fellow->getPositionY() + 20));
    }
    const float hop = angle < -90 ? 180 + angle : 90 - angle;
    const engine::RefPtr<engine::Float> hopAngle = engine::Float::create(hop);
    fellow->attack(hopAngle.get());
    // Later positions are drawn behind earlier ones. All fellows share one tag, so a single fellow
    // has to be found through the lists and not by getChildByTag().
    addChild(fellow, kFellowTag - position, kFellowTag);
    m_fellows.emplace_back(id, fellow);
    m_allFellows.push_back(fellow.get());
}

// Null before initMenu(), after the gauge is removed, or when the bar could not be made; callers
// test for it.
engine::ProgressTimer* BattleScene::getGauge() const
{
    return dynamic_cast<engine::ProgressTimer*>(getChildByTag(kGaugeBarTag));
}

// The text is a child of the frame and not of this layer, so it disappears with the frame and this
// then gives null.
CommandText* BattleScene::closingText() const
{
    engine::Node* frame = getChildByTag(kTextFrameTag);
    return frame ? dynamic_cast<CommandText*>(frame->getChildByTag(kTextTag)) : nullptr;
}

void BattleScene::onEnter()
{
    engine::Layer::onEnter();
    GameLogicManager::sharedManager()->beginBattleWithBoss();
    m_battleOpen = true;
}

// The flag pairs each beginBattleWithBoss() with one endBattleWithBoss(), and an exit without an
// open battle ends nothing.
void BattleScene::onExit()
{
    if (m_battleOpen) {
        m_battleOpen = false;
        GameLogicManager::sharedManager()->endBattleWithBoss();
    }
    engine::Layer::onExit();
}

void BattleScene::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    CommonFunction::stopBackPlayMusic();
    // Taken while everyone still stands, because the list shrinks as fellows fall and the fall
    // interval needs the starting number. The one added stands for the hero.
    m_fellowCountPlusOne = static_cast<int>(m_fellows.size()) + 1;
    // The result is settled here; the drain, the falls and the ending only act it out.
    // startBattle() and endBattle() both read m_won, so it must be set before either runs.
    m_won = GameLogicManager::sharedManager()->playWithBoss(m_bossLevel + 1);
    if (m_won && m_bossLevel == 0) {
        PrivateUserDefault::setValue(kNewMonsterPreference, true);
    }
    if (PrivateUserDefault::getBossType() != BossType::Egg) {
        CommonFunction::myBackgroundMusicPlayWithFile(kBattleMusic, true);
        showStartText();
        setTouchEnabled(false);
        return;
    }
    // A fight left at the egg: straight back to the egg with a full gauge.
    initMenu();
    if (engine::ProgressTimer* gauge = getGauge()) {
        // Nothing of the drain may stay running here: its final call would enter endBattle() in
        // the middle of the egg phase.
        gauge->stopAllActions();
        gauge->setPercentage(100);
    }
    stopParty();
    m_boss->stopAllActions();
    m_boss->transformEgg();
    unschedule(kRandomEffectKey);
    setTouchEnabled(true);
}

// Silences the music only while the stored state is the egg; in any other state the music is left
// alone.
void BattleScene::checkSoundEffect()
{
    if (PrivateUserDefault::getBossType() == BossType::Egg) {
        CommonFunction::stopBackPlayMusic();
    }
}

// Reaches the hero and the fellows still standing. Fallen ones have left m_fellows, so the actions
// started by their die() are not cut short.
void BattleScene::stopParty()
{
    m_hero->stopAllActions();
    for (const auto& standing : m_fellows) {
        standing.second->stopAllActions();
    }
}

// The counterpart of stopParty(): it goes through the same list, so fellows who fell stay down.
void BattleScene::restartParty()
{
    m_hero->animate();
    m_hero->attack();
    for (const auto& standing : m_fellows) {
        standing.second->animate();
        standing.second->attack(nullptr);
    }
}

void BattleScene::showStartText()
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const engine::Vec2 centre = VisibleRect::center();
    engine::RefPtr<engine::Sprite> frame = frameOrEmpty(kTextFrame);
    frame->setPosition(engine::Vec2(centre.x, centre.y + visible.size.height / 6));
    // Makes the text fade together with the frame it is a child of.
    frame->setCascadeOpacityEnabled(true);
    addChild(frame, kTextFrameTag, kTextFrameTag);
    engine::RefPtr<CommandText> text = CommandText::create(kStartText, kFontName, kStartTextFontSize);
    if (text) {
        text->setAnchorPoint(engine::Vec2(0, 0.5f));
        text->setPosition(engine::Vec2(10, frame->getContentSize().height / 2));
        frame->addChild(text, kTextTag, kTextTag);
        text->startRunAfterDelay(1, 1);
    }
    // The boss starts to appear at 3.5 s, when the frame is fully faded. The removal comes last,
    // since taking the frame out earlier would stop its sequence before the call.
    frame->runAction(
        engine::Sequence::create({engine::DelayTime::create(3), engine::FadeOut::create(0.5f),
                                  call([this] { bossAppear(); }), engine::RemoveSelf::create()}));
    stopParty();
}

// Two sequences run side by side on the boss for six seconds each. One blinks in six steps of a
// second, ever faster, from 2 to 50 times; the other keeps him a black silhouette for 3 s, brings
// in his colours over 3 s and then starts the battle. Changing one length means changing the
// other, or the fight begins while he still blinks.
void BattleScene::bossAppear()
{
    m_boss->setVisible(true);
    m_boss->setColor(engine::Color3B(0, 0, 0));
    m_boss->runAction(engine::Sequence::create({engine::Blink::create(1, 2), engine::Blink::create(1, 3),
                                                engine::Blink::create(1, 5), engine::Blink::create(1, 10),
                                                engine::Blink::create(1, 30), engine::Blink::create(1, 50)}));
    m_boss->runAction(
        engine::Sequence::create({engine::DelayTime::create(3), engine::TintTo::create(3, 255, 255, 255),
                                  call([this] { startBattle(); })}));
}

// Removes an earlier gauge first, so calling it again leaves a single one. The frame sits 20
// points below the top banner, and the bar shares its centre.
void BattleScene::initMenu()
{
    removeChildByTag(kGaugeBarTag);
    removeChildByTag(kGaugeFrameTag);
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::RefPtr<engine::Sprite> frame = frameOrEmpty(kGaugeFrame);
    const engine::Vec2 point(visible.getMidX(), visible.getMaxY() - CommonFunction::getAdHeight() -
                                                    frame->getContentSize().height / 2 - 20);
    frame->setPosition(point);
    addChild(frame, kGaugeFrameTag, kGaugeFrameTag);
    engine::RefPtr<engine::ProgressTimer> bar = engine::ProgressTimer::create(frameOrEmpty(kGaugeBar));
    if (!bar) {
        return;
    }
    bar->setType(engine::ProgressTimerType::Bar);
    // Changes the width only, with the left edge fixed by the midpoint below, so the bar empties
    // from right to left.
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setPercentage(100);
    bar->setPosition(point);
    addChild(bar, kGaugeBarTag, kGaugeBarTag);
    // A gauge wider than the room under the top banner is shrunk, frame and bar alike.
    const float widest = std::max(frame->getContentSize().width, bar->getContentSize().width);
    // With 300 points of room and a widest part of 400, both get the scale 0.75 and still fit each
    // other. No shrinking happens when the room is zero or less.
    const float room = GlobalParam::sharedInstance()->getMaxWidthPosibleTop();
    if (room > 0 && widest > room) {
        frame->setScale(room / widest);
        bar->setScale(room / widest);
    }
}

// Turns experience into the length and depth of the fight: a drain of 50 percent lasts 5 s and
// leaves the gauge half full, a full one lasts 10 s. Needs m_won and m_fellowCountPlusOne, which
// onEnterTransitionDidFinish() sets.
void BattleScene::startBattle()
{
    initMenu();
    UserDataModel* player = user();
    const float d = drainPercent(player ? player->getEXP() : 0, m_bossLevel);
    m_battleTime = d / 10;
    if (engine::ProgressTimer* gauge = getGauge()) {
        engine::RefPtr<engine::Action> drain = engine::Sequence::create(
            {engine::ProgressFromTo::create(m_battleTime, 100, 100 - d), call([this] { endBattle(); })});
        drain->setTag(kDrainActionTag);
        gauge->runAction(drain);
    } else {
        // Without a gauge to carry the drain, the layer waits the same time itself, so the fight
        // still ends.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(m_battleTime), call([this] { endBattle(); })}));
    }
    m_timeLeft = m_battleTime;
    // With 4 fellows and 5 s, one falls at 1, 2, 3 and 4 s, and the hero has the last second
    // alone. The added one also keeps the divisor above zero for a hero without fellows.
    m_fallInterval = m_battleTime / static_cast<float>(m_fellowCountPlusOne);
    m_fallen = 0;
    schedule([this](float) { randomEffect(); }, kRandomEffectKey, kEffectInterval);
    m_boss->animate();
    restartParty();
    // Only a lost fight starts the clock of update(), so in a won one no fellow falls.
    if (!m_won) {
        scheduleOnce([this](float) { startUpdate(); }, kStartUpdateKey, kUpdateDelay);
    }
}

void BattleScene::startUpdate()
{
    scheduleUpdate();
}

// Runs only in a lost fight, from startUpdate() until endBattle() unschedules it.
void BattleScene::update(float dt)
{
    m_timeLeft -= dt;
    if (m_fellows.empty()) {
        return;
    }
    // Time since the drain began, read from the drain itself: the k-th fellow falls when it first
    // reaches k fall intervals (this clock starts only after the drain did, so its own time would
    // make the first fall come as soon as it starts).
    float elapsed = m_battleTime - m_timeLeft;
    if (engine::ProgressTimer* gauge = getGauge()) {
        if (auto* drain = dynamic_cast<engine::ActionInterval*>(gauge->getActionByTag(kDrainActionTag))) {
            elapsed = drain->getElapsed();
        }
    }
    // A loop rather than a single test, so a long frame catches up: with an interval of 1 s and
    // one already fallen, a jump to 3.1 s drops the second and the third together. The last fellow
    // added falls first. The local reference holds the sprite while it leaves the list and die()
    // is called.
    while (!m_fellows.empty() &&
           elapsed + kFallTolerance >= static_cast<float>(m_fallen + 1) * m_fallInterval) {
        const engine::RefPtr<FellowSprite> fellow = m_fellows.back().second;
        m_fellows.pop_back();
        ++m_fallen;
        fellow->die();
    }
}

// Puts a hit at a random point of a square around the boss's position, half as wide as his longer
// side. For a box of 120 by 80, s is 30 and the hit lands up to 30 points off in each direction.
void BattleScene::effectAtBoss(bool withSound)
{
    const engine::Rect box = m_boss->getBoundingBox();
    const float s = std::max(box.size.width, box.size.height) / 4;
    const engine::Vec2 at = m_boss->getPosition();
    const float x = at.x - s + 2 * s * uniform();
    const float y = at.y - s + 2 * s * uniform();
    if (m_effects) {
        m_effects->start(engine::Vec2(x, y));
    }
    if (withSound) {
        CommonFunction::myEffectPlayWithFile(kAttackSound);
    }
}

void BattleScene::randomEffect()
{
    effectAtBoss(true);
}

// Reached from the end of the drain. Everything repeating is stopped before the outcome is shown,
// so no hit flash or fall comes after it; from here a won fight goes on through the boss's die().
void BattleScene::endBattle()
{
    stopParty();
    m_boss->stopAllActions();
    unschedule(kRandomEffectKey);
    unschedule(kStartUpdateKey);
    unscheduleUpdate();
    CommonFunction::stopBackPlayMusic();
    if (m_won) {
        CommonFunction::myEffectPlayWithFile(kBossSound);
        m_boss->die();
        return;
    }
    engine::RefPtr<engine::Sprite> thunder = frameOrEmpty(kThunderFrame);
    // The anchor at the bottom centre makes the bolt stand on the hero's position.
    thunder->setAnchorPoint(engine::Vec2(0.5f, 0));
    thunder->setPosition(m_hero->getPosition());
    addChild(thunder, kThunderTag, kThunderTag);
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (!cache->animationByName(kThunderAnimation)) {
        if (engine::RefPtr<engine::Animation> built =
                CommonFunction::createCCAnimation(kThunderFormat, 1, 5, 0.2f)) {
            cache->addAnimation(built, kThunderAnimation);
        }
    }
    // The strike is left out when its animation could not be built, and the sequence then goes
    // straight to gameOver(), so the scene never waits on a missing picture. The call precedes the
    // fade so that the hero dies while the bolt is still vanishing.
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    if (engine::Animation* strike = cache->animationByName(kThunderAnimation)) {
        steps.push_back(engine::Animate::create(engine::RefPtr<engine::Animation>(strike)));
    }
    steps.push_back(call([this] { gameOver(); }));
    steps.push_back(engine::FadeOut::create(0.5f));
    thunder->runAction(engine::Sequence::create(steps));
    CommonFunction::myEffectPlayWithFile(kThunderSound);
}

void BattleScene::gameOver()
{
    CommonFunction::myEffectPlayWithFile(kGameOverJingle);
    engine::RefPtr<engine::Sprite> logo = frameOrEmpty(kGameOverLogo);
    logo->setPosition(VisibleRect::center());
    logo->setOpacity(0);
    addChild(logo, kLogoTag, kLogoTag);
    // Shows the logo for 4 s in all, then leaves. The hero's die() below runs alongside it.
    logo->runAction(engine::Sequence::create(
        {engine::FadeIn::create(1), engine::DelayTime::create(3), call([this] { backToHome(); })}));
    m_hero->die();
}

// Builds a fresh root scene at the moment of the call, so stored state has to be changed
// beforehand. If no root scene can be made, the current one stays; if only the fade fails, the
// root scene replaces it directly.
void BattleScene::replaceWithRoot(float seconds)
{
    engine::RefPtr<engine::Scene> root = RootScene::scene();
    if (!root) {
        return;
    }
    engine::RefPtr<engine::TransitionFade> fade = engine::TransitionFade::create(seconds, root);
    engine::Director::getInstance()->replaceScene(fade ? engine::RefPtr<engine::Scene>(fade) : root);
}

void BattleScene::backToHome()
{
    replaceWithRoot(0.3f);
}

// Chooses between the two endings of a won fight. Until the final boss is beaten, the
// congratulation leads to the egg; afterwards it leads to the closing texts.
void BattleScene::bossAfterDie()
{
    UserDataModel* player = user();
    if (!player || !player->isKillFinalBoss()) {
        // The sequence's function holds this reference, so the boss stays alive until the
        // congratulation has played.
        engine::RefPtr<BossSprite> boss = m_boss;
        showTextCongratulation([boss] { boss->transformEgg(); });
        return;
    }
    // The last fight is over and no egg follows: the empty gauge has nothing more to show.
    removeChildByTag(kGaugeBarTag);
    removeChildByTag(kGaugeFrameTag);
    showTextCongratulation([this] { showAnnouncement(); });
    // A score is reported only once the killed level has reached 2.
    if (player->getKilledBossLevel() >= 2) {
        EngineExt::NativeInterface::reportScoreAndroid(
            static_cast<int>(player->getRemainingTimeCurrentlyInBoss()));
    }
}

void BattleScene::showTextCongratulation(std::function<void()> then)
{
    CommonFunction::myEffectPlayWithFile(kClearJingle);
    engine::RefPtr<engine::Sprite> logo = frameOrEmpty(kCongratulationLogo);
    logo->setPosition(VisibleRect::center());
    logo->setScale(0.01f);
    removeChildByTag(kCongratulationTag);
    addChild(logo, kCongratulationTag, kCongratulationTag);
    logo->runAction(engine::Sequence::create({engine::ScaleTo::create(0.225f, 1.7f),
                                              engine::ScaleTo::create(0.125f, 0.9f),
                                              engine::DelayTime::create(1.6f), engine::FadeOut::create(0.95f),
                                              engine::DelayTime::create(1), call(std::move(then))}));
}

// Shakes the whole layer and not just the boss: one jolt of 10 points, then 18 of 5, 1.9 s
// together. Each move down is matched by an equal move up, so the layer ends where it began; keep
// the pairs balanced when changing them.
void BattleScene::bossAfterTransform()
{
    engine::RefPtr<BossSprite> boss = m_boss;
    runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.05f, engine::Vec2(0, -10)),
         engine::MoveBy::create(0.05f, engine::Vec2(0, 10)),
         engine::Repeat::create(engine::Sequence::create({engine::MoveBy::create(0.05f, engine::Vec2(0, -5)),
                                                          engine::MoveBy::create(0.05f, engine::Vec2(0, 5))}),
                                18),
         call([boss] { boss->breakEgg(); })}));
}

// Clears the gauge and grows the next form out of the broken egg as a black silhouette, which then
// blinks and gains its colours. The sequence takes 8.5 s before finalBossDidFinishedAppear()
// decides where to go.
void BattleScene::eggAfterBreak()
{
    m_boss->stopAllActions();
    // Done before the new figure is placed, because its position is derived from the boss's.
    m_boss->setPositionX(VisibleRect::center().x);
    removeChildByTag(kGaugeBarTag);
    removeChildByTag(kGaugeFrameTag);
    const engine::Rect box = m_boss->getBoundingBox();
    engine::RefPtr<engine::Sprite> reborn = frameOrEmpty(kRebornFrame);
    reborn->setAnchorPoint(engine::Vec2(0.5f, 0));
    reborn->setPosition(engine::Vec2(m_boss->getPositionX() - box.size.width / 20,
                                     m_boss->getPositionY() - box.size.height / 5));
    reborn->setColor(engine::Color3B(0, 0, 0));
    reborn->setScale(0.01f);
    addChild(reborn, kRebornTag, kRebornTag);
    reborn->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1), engine::DelayTime::create(0.5f), engine::Blink::create(3, 10),
         engine::TintTo::create(2, 255, 255, 255), engine::DelayTime::create(2.5f),
         call([this] { finalBossDidFinishedAppear(); })}));
}

// Opens the egg phase: the gauge now shows the taps still needed instead of the drain. With half
// of kEggTaps already saved it moves to 50 over half a second.
void BattleScene::bossAfterPlayGameOverSound()
{
    if (engine::ProgressTimer* gauge = getGauge()) {
        gauge->runAction(engine::ProgressTo::create(0.5f, static_cast<float>(kEggTaps - m_taps) /
                                                              static_cast<float>(kEggTaps) * 100));
    }
    setTouchEnabled(true);
    restartParty();
}

// Each finger of the event counts as one tap. The count is saved on every tap, so leaving midway
// loses nothing, while the attack sound plays once per event however many fingers hit.
void BattleScene::onTouchesBegan(const std::vector<engine::Touch*>& touches)
{
    CommonFunction::stopBackPlayMusic();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        ++m_taps;
        if (engine::ProgressTimer* gauge = getGauge()) {
            gauge->setPercentage(static_cast<float>(kEggTaps - m_taps) / static_cast<float>(kEggTaps) * 100);
        }
        PrivateUserDefault::setTapCounts(m_taps);
        // The count rises by one at a time, so an equality test catches each threshold exactly
        // once, on the tap that reaches it.
        if (m_taps == kEggStep2Taps) {
            m_boss->eggStep2();
        } else if (m_taps == kEggStep3Taps) {
            m_boss->eggStep3();
        }
        if (m_taps >= kEggTaps) {
            // The stored state is cleared as soon as the egg breaks, before the new form appears,
            // so leaving during that animation does not bring the player back to the egg.
            PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
            PrivateUserDefault::setTapCounts(0);
            PrivateUserDefault::setBossType(BossType::None);
            m_boss->breakEgg();
            setTouchEnabled(false);
            effectAtBoss(false);
            // The egg is broken: the other fingers of this event have nothing left to hit.
            break;
        }
        effectAtBoss(false);
    }
    CommonFunction::myEffectPlayWithFile(kAttackSound);
}

// Reached from the new form's appearance and from the end of the closing texts. Before the final
// victory it fades to the root scene over 5 s; after it, the screen turns white and the end title
// follows.
void BattleScene::finalBossDidFinishedAppear()
{
    UserDataModel* player = user();
    if (!player || !player->isKillFinalBoss()) {
        replaceWithRoot(5);
        return;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    // Starts fully transparent, so the fade-in can raise it to solid white.
    engine::RefPtr<engine::LayerColor> white = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, 0), visible.size.width, visible.size.height);
    white->setPosition(visible.origin);
    removeChildByTag(kWhiteTag);
    addChild(white, kWhiteTag, kWhiteTag);
    white->runAction(engine::Sequence::create(
        {engine::EaseOut::create(engine::FadeIn::create(1), 3), call([this] { showEndText(); })}));
}

// Puts up the frame and the first closing text, and becomes the text's delegate so that its end
// triggers the next one.
void BattleScene::showAnnouncement()
{
    UserDataModel* player = user();
    if (!player || !player->isKillFinalBoss()) {
        return;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const engine::Vec2 centre = VisibleRect::center();
    engine::RefPtr<engine::Sprite> frame = frameOrEmpty(kTextFrame);
    frame->setPosition(engine::Vec2(centre.x, centre.y + visible.size.height / 6));
    frame->setCascadeOpacityEnabled(true);
    removeChildByTag(kTextFrameTag);
    addChild(frame, kTextFrameTag, kTextFrameTag);
    const engine::Size frameSize = frame->getContentSize();
    engine::RefPtr<CommandText> text = CommandText::create(
        kClosingTexts[0], kFontName, kClosingTextFontSize,
        engine::Size(frameSize.width - 2 * kClosingTextInset, frameSize.height - 2 * kClosingTextInset),
        engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    if (!text) {
        return;
    }
    text->setAnchorPoint(engine::Vec2(0, 1));
    text->setPosition(engine::Vec2(kClosingTextInset, frameSize.height - kClosingTextInset));
    text->setDelegate(this);
    frame->addChild(text, kTextTag, kTextTag);
    text->startRunAfterDelay(1, INT_MAX);
    // Holds the index of the text that comes next, the first one being already on show.
    m_textStep = 1;
}

void BattleScene::commandTextDidProcessDone(unsigned line)
{
    (void)line;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kNextTextDelay), call([this] { showNextText(); })}));
}

// Steps 1 to 3 show the texts with those indexes; step 4, after the last text, waits 2 s, fades
// the frame and moves on to the end title. Later steps do nothing. When the frame or its text is
// gone, the step does not advance.
void BattleScene::showNextText()
{
    engine::Node* frame = getChildByTag(kTextFrameTag);
    CommandText* text = closingText();
    if (!frame || !text) {
        return;
    }
    if (m_textStep >= 1 && m_textStep <= 3) {
        text->resetToNewText(kClosingTexts[m_textStep]);
        text->startRunAfterDelay(0, INT_MAX);
    } else if (m_textStep == 4) {
        // The frame removes itself last, since its own sequence carries the call.
        frame->runAction(engine::Sequence::create(
            {engine::DelayTime::create(2), engine::FadeOut::create(0.5f),
             call([this] { finalBossDidFinishedAppear(); }), engine::RemoveSelf::create()}));
    }
    ++m_textStep;
}

// The title uses the same tag as the game over logo, so whichever was there is removed first. The
// buttons come only after its 3 s fade-in.
void BattleScene::showEndText()
{
    engine::RefPtr<engine::Sprite> title = frameOrEmpty(kContinueTitle);
    title->setPosition(VisibleRect::center());
    title->setOpacity(0);
    removeChildByTag(kLogoTag);
    addChild(title, kLogoTag, kLogoTag);
    title->runAction(
        engine::Sequence::create({engine::FadeIn::create(3), call([this] { showEndButtons(); })}));
}

// Playing again is offered only after the final victory, while continuing needs no such condition.
// The buttons are laid out first and then fade in from transparent over a second.
void BattleScene::showEndButtons()
{
    engine::RefPtr<CustomButton> playAgain = CustomButton::create(
        kPlayAgainButton, [this](engine::Ref* sender) { resetCallback(sender); }, [](engine::Ref*) {},
        [](engine::Ref*) {});
    engine::RefPtr<CustomButton> goOn = CustomButton::create(
        kContinueButton, [this](engine::Ref* sender) { continueCallback(sender); }, [](engine::Ref*) {},
        [](engine::Ref*) {});
    std::vector<engine::RefPtr<engine::MenuItem>> items;
    UserDataModel* player = user();
    if (playAgain && player && player->isKillFinalBoss()) {
        items.push_back(playAgain);
    }
    if (goOn) {
        items.push_back(goOn);
    }
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(items);
    const engine::Rect visible = VisibleRect::getVisibleRect();
    menu->setPosition(engine::Vec2(visible.getMidX(), visible.getMinY() + visible.size.height / 3.5f));
    menu->alignItemsVerticallyWithPadding(30);
    removeChildByTag(kEndMenuTag);
    addChild(menu, kEndMenuTag, kEndMenuTag);
    for (const auto& item : items) {
        item->setOpacity(0);
        item->runAction(engine::FadeIn::create(1));
    }
}

// Asks before anything is reset. The menu is switched off so its buttons cannot be pressed behind
// the question; popUpShouldRemoveByClickCancel() switches it on again.
void BattleScene::resetCallback(engine::Ref* sender)
{
    (void)sender;
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kEndMenuTag))) {
        menu->setEnabled(false);
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::RefPtr<PopUpLayer> box = PopUpLayer::create(
        VisibleRect::center(), engine::Size(visible.size.width / 1.5f, visible.size.height / 3), kResetText,
        true);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    addChild(box, kResetTag, kResetTag);
}

// The tag check limits the reset to the question opened by resetCallback(). Returning true lets
// the box close in either case.
bool BattleScene::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    if (box && box->getTag() == kResetTag) {
        PrivateUserDefault::setBossType(BossType::None);
        // Must come before the scene change, because replaceWithRoot() builds the new root scene
        // at once and it has to find the reset game.
        GameLogicManager::sharedManager()->resetGame();
        replaceWithRoot(0.5f);
    }
    return true;
}

bool BattleScene::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kEndMenuTag))) {
        menu->setEnabled(true);
    }
    return true;
}

// Leaves the game data as it is. Clearing the boss type keeps the next battle from jumping
// straight to the egg in onEnterTransitionDidFinish().
void BattleScene::continueCallback(engine::Ref* sender)
{
    (void)sender;
    PrivateUserDefault::setBossType(BossType::None);
    replaceWithRoot(0.5f);
}
