/*
 * Plays the summoning scene as one timed sequence over props that init has set up in advance.
 * m_soldierID has to be set before showMonster, which creates the monster and starts the sequence;
 * each step method then runs its own animation alongside. finishShow leaves the ending to the
 * monster sprite, or ends the scene directly when there is none, and monsterBornDidShow clears
 * everything and hands control back to the list. The background music is muted from init until
 * restoreMusic.
 */
#include "Menus/MonsterBornLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/AlchemyTableView.h"
#include "Platform/CommonFunction.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <vector>

namespace {

const char* const kBackgroundFrame = "main_back_4_1.png";
const char* const kCircleFrame = "main_back_4_2a.png";
const char* const kCircleFlashFrame = "main_back_4_2b.png";
const char* const kDoorOpenFrame = "main_back_4_3b.png";
const char* const kDoorClosedFrame = "main_back_4_3a.png";
const char* const kSmokeFrame = "main_back_4_4.png";
const char* const kPlateFrame = "main_plate_summon.png";
const char* const kParticleFrame = "main_ef_summon_1.png";
const char* const kParticleFormat = "main_ef_summon_%d.png";
const char* const kLogoFrame = "main_logo_summon.png";
const char* const kDoorSound = "SE_Door_Close.mp3";
const char* const kPotSound = "SE_Pot_Loop.mp3";
const char* const kCircleSound = "SE_Magic_Circle.mp3";
const char* const kCutinSound = "SE_Cutin.mp3";
const char* const kSuccessJingle = "JIngle_Summon_Success.mp3";

// Side of the square covers in points; they start at the layer's origin, so they cover windows up
// to 1000 × 1000.
constexpr float kCoverSize = 1000;
constexpr float kDoorHeightShare = 0.590035f;
// Serves both as the smoke's anchor and as the matching point on the door, so the smoke grows out
// of that spot.
constexpr engine::Vec2 kSmokeAnchor(0.5859375f, 0.73125f);
constexpr float kStageBelowDoor = 0.0875f;
constexpr float kMonsterToPlate = 0.704225f;
// 153 of 255, so the dark cover is 60 percent opaque.
constexpr std::uint8_t kDarkOpacity = 153;

// Does not return null: a missing picture is logged and replaced by an empty sprite, so the scene
// keeps its timing. Such a sprite has no size, which is why heights are checked before they
// divide.
engine::RefPtr<engine::Sprite> frameOrEmpty(const char* frameName)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        engine::logWarning("MonsterBornLayer: no sprite frame %s", frameName);
        sprite = engine::Sprite::create();
    }
    return sprite;
}

engine::RefPtr<engine::FiniteTimeAction> call(std::function<void()> function)
{
    return engine::CallFunc::create(std::move(function));
}

engine::RefPtr<engine::FiniteTimeAction> wait(float seconds)
{
    return engine::DelayTime::create(seconds);
}

// The door moves `times` times to 5 points right and 5 points left of `home`, `seconds` a move.
engine::RefPtr<engine::FiniteTimeAction> doorShake(engine::Vec2 home, float seconds)
{
    // Ten rounds of two moves, so 0.1 s a move lasts 2 s. The last move ends 5 points left of
    // home; the caller has to bring the door back.
    return engine::Repeat::create(
        engine::Sequence::create({engine::MoveTo::create(seconds, engine::Vec2(home.x + 5, home.y)),
                                  engine::MoveTo::create(seconds, engine::Vec2(home.x - 5, home.y))}),
        10);
}

} // namespace

engine::RefPtr<MonsterBornLayer> MonsterBornLayer::create()
{
    engine::RefPtr<MonsterBornLayer> made = engine::makeRef<MonsterBornLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

MonsterBornLayer::~MonsterBornLayer() = default;

bool MonsterBornLayer::init()
{
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 255), kCoverSize, kCoverSize)) {
        return false;
    }
    m_window = engine::Director::getInstance()->getWinSize();
    m_centre = engine::Vec2(m_window.width / 2, m_window.height / 2);

    engine::RefPtr<engine::Sprite> background = frameOrEmpty(kBackgroundFrame);
    background->setPosition(m_centre);
    const float backgroundHeight = background->getContentSize().height;
    if (backgroundHeight > 0) {
        // Stretches the height only; the width stays the picture's own.
        background->setScaleY(m_window.height / backgroundHeight);
    }
    addChild(background, kBackgroundTag, kBackgroundTag);

    m_door = frameOrEmpty(kDoorOpenFrame);
    m_doorPosition = engine::Vec2(m_centre.x, kDoorHeightShare * m_window.height);
    m_door->setPosition(m_doorPosition);
    addChild(m_door, kDoorTag, kDoorTag);
    const engine::Rect doorBox = m_door->getBoundingBox();
    // Common height for the plate, the monster and the particles. With the door centred at 590 and
    // 400 high, it is 590 − 35 = 555.
    m_stageHeight = m_doorPosition.y - kStageBelowDoor * doorBox.size.height;

    engine::RefPtr<engine::Sprite> smoke = frameOrEmpty(kSmokeFrame);
    smoke->setAnchorPoint(kSmokeAnchor);
    const engine::Size doorSize = m_door->getContentSize();
    // In the door's own coordinates, hence the unscaled content size. As a child of the door, the
    // smoke shakes along with it.
    smoke->setPosition(engine::Vec2(kSmokeAnchor.x * doorSize.width, kSmokeAnchor.y * doorSize.height));
    smoke->setVisible(false);
    m_door->addChild(smoke, kSmokeTag, kSmokeTag);

    engine::RefPtr<engine::Sprite> circle = frameOrEmpty(kCircleFrame);
    circle->setPosition(
        engine::Vec2(m_centre.x, doorBox.getMinY() + 0.2f * circle->getBoundingBox().size.height));
    addChild(circle, kCircleTag, kCircleTag);

    // Opaque at first, so the scene opens in white and clears as showMonster fades this cover out.
    engine::RefPtr<engine::LayerColor> white =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kCoverSize, kCoverSize);
    white->setPosition(engine::Vec2(0, 0));
    addChild(white, kWhiteTag, kWhiteTag);
    // Starts fully transparent; hideBackGround later raises its opacity.
    engine::RefPtr<engine::LayerColor> dark =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), kCoverSize, kCoverSize);
    dark->setPosition(engine::Vec2(0, 0));
    addChild(dark, kDarkTag, kDarkTag);

    engine::RefPtr<engine::Sprite> plate = frameOrEmpty(kPlateFrame);
    plate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Waits one plate width left of the centre, and showMainFrame moves it right by that same
    // width. With the centre at 320 and a plate 640 wide it starts at −320, its right edge at 0.
    // The two distances have to stay equal.
    plate->setPosition(engine::Vec2(m_centre.x - plate->getBoundingBox().size.width, m_stageHeight));
    addChild(plate, kPlateTag, kPlateTag);

    engine::RefPtr<engine::Sprite> logo = frameOrEmpty(kLogoFrame);
    // On the plate's upper edge rather than across its middle, where the new monster's face is.
    logo->setPosition(engine::Vec2(m_centre.x - logo->getBoundingBox().size.width,
                                   m_stageHeight + plate->getBoundingBox().size.height / 2));
    // Waits one logo width left of its place, where part of it could still be in view, so it stays
    // hidden until showText.
    logo->setVisible(false);
    addChild(logo, kLogoTag, kLogoTag);

    // Silent from the start: the scene has its own sounds.
    CommonFunction::myBackgroundMusicSetVolume(0);
    setVisible(false);
    return true;
}

// Meant to be called once per scene: each call would add another monster and start a second
// sequence, and m_ended is not reset here.
void MonsterBornLayer::showMonster()
{
    setVisible(true);
    if (engine::Node* white = getChildByTag(kWhiteTag)) {
        white->runAction(engine::FadeOut::create(2));
    }
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    // Without user data a null soldier is passed on; if no sprite results, the scene still runs
    // its full length.
    engine::RefPtr<MonsterBornSprite> monster =
        MonsterBornSprite::create(user ? user->getSoldier(m_soldierID) : nullptr);
    if (monster) {
        const float plateHeight = getChildByTag(kPlateTag)->getBoundingBox().size.height;
        const float ownHeight = monster->getContentSize().height;
        if (ownHeight > 0) {
            // Scales by height alone: a plate 284 high gives a monster about 200 high.
            monster->setScale(kMonsterToPlate * plateHeight / ownHeight);
        }
        monster->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        monster->setPosition(engine::Vec2(m_centre.x, m_stageHeight));
        monster->setDelegate(this);
        addChild(monster, kMonsterTag, kMonsterTag);
        // The layer owns the sprite as its child; this plain pointer is cleared in
        // monsterBornDidShow before the children go.
        m_monster = monster.get();
    } else {
        engine::logWarning("MonsterBornLayer: monster %d cannot be shown; the scene plays without it",
                           m_soldierID);
    }

    // Calls take no time, so the waits alone set the clock: door at 3 s, smoke and shaking at 4,
    // circle at 6.5, darkening at 8.5, plate at 9, particles at 10, monster at 11.2, logo and
    // jingle at 16.2, end at 20.2. Changing one wait shifts all that follows. The sequence runs on
    // the layer itself, so stopAllActions cancels what is left of it.
    runAction(engine::Sequence::create({
        wait(3),
        call([this] { closeDoor(); }),
        wait(1),
        call([this] { showSmoke(); }),
        call([this] { showLag(); }),
        wait(2.5f),
        call([this] { showCircle(); }),
        wait(2),
        call([this] { hideBackGround(); }),
        wait(0.5f),
        call([this] { showMainFrame(); }),
        wait(1),
        call([this] { showParticle(); }),
        wait(1.2f),
        call([this] {
            // Null when no sprite could be made; the step passes and the timing stays the same.
            if (m_monster) {
                m_monster->show();
            }
        }),
        wait(5),
        call([this] { showText(); }),
        call([this] { playSoundSuccess(); }),
        wait(4),
        call([this] { finishShow(); }),
    }));
}

void MonsterBornLayer::finishShow()
{
    if (m_monster) {
        m_monster->endShow();
    } else {
        // Without a monster nobody else would end the scene: the list would stay off and silent.
        monsterBornDidShow();
    }
}

void MonsterBornLayer::closeDoor()
{
    CommonFunction::myEffectPlayWithFile(kDoorSound);
    // Without the closed picture the door keeps the open one, but its sound has already played.
    if (engine::SpriteFrame* closed =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDoorClosedFrame)) {
        m_door->setDisplayFrame(closed);
    }
}

void MonsterBornLayer::showSmoke()
{
    engine::Node* smoke = m_door->getChildByTag(kSmokeTag);
    if (!smoke) {
        return;
    }
    smoke->setVisible(true);
    // Sets the scale at once instead of easing to it, so the smoke jumps between three sizes.
    auto scaleTo = [smoke](float scale) { return call([smoke, scale] { smoke->setScale(scale); }); };
    // Three rounds of 0.6 s and a fade of 0.5 s make 2.3 s.
    smoke->runAction(engine::Sequence::create(
        {engine::Repeat::create(engine::Sequence::create({scaleTo(0.2f), wait(0.2f), scaleTo(0.5f),
                                                          wait(0.2f), scaleTo(1.0f), wait(0.2f)}),
                                3),
         engine::FadeOut::create(0.5f)}));
}

void MonsterBornLayer::showLag()
{
    // The shaking quickens over 2, 1.4 and 0.8 s. The final move puts the door back exactly at
    // home, since a shake ends 5 points to its left.
    m_door->runAction(engine::Sequence::create(
        {doorShake(m_doorPosition, 0.1f), doorShake(m_doorPosition, 0.07f), doorShake(m_doorPosition, 0.04f),
         engine::MoveTo::create(0.02f, m_doorPosition)}));
    // Three sounds 1.4 s apart cover 4.2 s, about as long as the door shakes.
    runAction(
        engine::Repeat::create(engine::Sequence::create({call([this] { playSoundLag(); }), wait(1.4f)}), 3));
}

void MonsterBornLayer::playSoundLag()
{
    CommonFunction::myEffectPlayWithFile(kPotSound);
}

void MonsterBornLayer::showCircle()
{
    CommonFunction::myEffectPlayWithFile(kCircleSound);
    engine::Node* circle = getChildByTag(kCircleTag);
    if (!circle) {
        return;
    }
    // Collected in a list because the flash is optional; without it the circle still waits, grows
    // and fades.
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    if (engine::RefPtr<engine::Animate> flash = CommonFunction::createCCAnimate(
            std::vector<std::string>{kCircleFrame, kCircleFlashFrame}, 0.1f)) {
        steps.push_back(flash);
    }
    steps.push_back(wait(0.5f));
    steps.push_back(engine::ScaleTo::create(0.3f, 1.3f));
    // Growing and fading run at the same time; after the flash the circle needs 0.5 + 0.3 + 0.7 =
    // 1.5 s in all.
    steps.push_back(
        engine::Spawn::create({engine::ScaleTo::create(0.7f, 2.0f), engine::FadeOut::create(0.7f)}));
    circle->runAction(engine::Sequence::create(steps));
}

void MonsterBornLayer::hideBackGround()
{
    if (engine::Node* dark = getChildByTag(kDarkTag)) {
        // Takes effect at once, without a fade.
        dark->setOpacity(kDarkOpacity);
    }
}

void MonsterBornLayer::showMainFrame()
{
    CommonFunction::myEffectPlayWithFile(kCutinSound);
    if (engine::Node* plate = getChildByTag(kPlateTag)) {
        // A relative move by the plate's width, which lands it on the centre from where init
        // placed it.
        plate->runAction(engine::MoveBy::create(0.25f, engine::Vec2(plate->getBoundingBox().size.width, 0)));
    }
}

void MonsterBornLayer::showParticle()
{
    engine::RefPtr<engine::Sprite> particle = frameOrEmpty(kParticleFrame);
    particle->setPosition(engine::Vec2(m_centre.x, m_stageHeight));
    addChild(particle, kParticleTag, kParticleTag);
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    if (engine::RefPtr<engine::Animate> burst =
            CommonFunction::createCCAnimate(kParticleFormat, 1, 5, 0.1f)) {
        // Three rounds of the burst when its pictures could be loaded; otherwise the first picture
        // stands still, waits and fades.
        steps.push_back(engine::Repeat::create(burst, 3));
    }
    steps.push_back(wait(1));
    // The sprite stays a child at opacity 0 until monsterBornDidShow removes all children.
    steps.push_back(engine::FadeOut::create(0.5f));
    particle->runAction(engine::Sequence::create(steps));
}

void MonsterBornLayer::showText()
{
    engine::Node* logo = getChildByTag(kLogoTag);
    if (!logo) {
        return;
    }
    logo->setVisible(true);
    // Runs a little past the centre and settles back on it, as the easing overshoots.
    logo->runAction(engine::EaseBackOut::create(
        engine::MoveBy::create(0.25f, engine::Vec2(logo->getBoundingBox().size.width, 0))));
}

void MonsterBornLayer::playSoundSuccess()
{
    CommonFunction::myEffectPlayWithFile(kSuccessJingle);
}

void MonsterBornLayer::monsterBornDidShow()
{
    // A second call does nothing, so the list is told only once. The flag is set before the list
    // is called, which also covers a call that comes back during the teardown.
    if (m_ended) {
        return;
    }
    m_ended = true;
    // The list removes this scene from inside this call and may hold its last reference; the
    // scene stays alive until the call has returned.
    const engine::RefPtr<MonsterBornLayer> keepAlive(this);
    // Stopped before the children go, so no remaining step of the sequence runs on a scene already
    // taken apart.
    stopAllActions();
    m_monster = nullptr;
    removeAllChildren();
    // Only a direct parent of this type is told; under another parent the scene is just emptied.
    if (auto* list = dynamic_cast<AlchemyTableView*>(getParent())) {
        list->returnToCollectView();
    }
    // If the list has already removed the scene, onExit has restored the volume, and this sets the
    // same value again.
    restoreMusic();
}

void MonsterBornLayer::restoreMusic()
{
    // Tells onExit that the volume is already back.
    m_musicRestored = true;
    CommonFunction::myBackgroundMusicSetVolume(1);
}

void MonsterBornLayer::onExit()
{
    engine::LayerColor::onExit();
    // Covers a scene that is taken away before its end; without this the music muted in init would
    // stay silent.
    if (!m_musicRestored) {
        restoreMusic();
    }
}
