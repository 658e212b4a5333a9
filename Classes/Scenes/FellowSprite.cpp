/*
 * Turns a soldier into a party figure: the soldier table gives the figure's name, the base class
 * loads it, and a level label hangs below. From then on the sprite runs on actions. attack() plays
 * one hop whose last step calls attack() again, so a single call keeps the figure hopping.
 * animate() and die() stop all actions and with them that chain, so attack() has to come after
 * animate().
 */
#include "Scenes/FellowSprite.h"

#include "Logic/ModelManager.h"
#include "Logic/UserSoldierModel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/text/LabelTTF.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
constexpr float kLevelFontSize = 10;
// White on a dark ink rim as wide as the letters' strokes: the level stands on light fields and
// dark ones alike, and a bare white or black is lost on one of them.
const engine::Color3B kLevelColor(255, 255, 255);
const engine::Color4B kLevelRim(40, 28, 51, 255);
constexpr float kLevelRimWidth = 1;
// 2^31: lrand48() ÷ this is uniform in [0, 1).
constexpr double kRandomRange = 2147483648.0;
// The figure every soldier falls back to when its row is missing.
const char* const kDefaultResource = "player";

std::string levelText(int level)
{
    char text[32];
    std::snprintf(text, sizeof text, "Lv %d", level);
    return text;
}

} // namespace

engine::RefPtr<FellowSprite> FellowSprite::create(UserSoldierModel* soldier)
{
    engine::RefPtr<FellowSprite> made = engine::makeRef<FellowSprite>();
    if (!made->init(soldier)) {
        return nullptr;
    }
    return made;
}

bool FellowSprite::init(UserSoldierModel* soldier)
{
    if (!soldier) {
        engine::logError("FellowSprite: refused to make a fellow of no soldier");
        return false;
    }
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(soldier->getID());
    if (model) {
        m_frameName = model->getResoucesName();
    } else {
        engine::logError("FellowSprite: no soldier %d in the table, shown as the hero", soldier->getID());
        m_frameName = kDefaultResource;
    }
    // The figure is keyed by its description's name, which is also what its animations are under.
    if (!GameObjectSprite::init(m_frameName)) {
        return false;
    }
    // The text is provisional: setLevel() below writes the soldier's own level once the label
    // exists.
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create(levelText(getLevel()), kFontName, kLevelFontSize);
    if (label) {
        label->setColor(kLevelColor);
        label->enableOutline(kLevelRim, kLevelRimWidth);
        label->setPosition(engine::Vec2(getContentSize().width / 2, -label->getContentSize().height / 2));
        m_levelLabel = label.get();
        addChild(label, 1);
    }
    animate();
    setLevel(soldier->getLevel());
    return true;
}

void FellowSprite::setLevel(int level)
{
    GameObjectSprite::setLevel(level);
    if (m_levelLabel) {
        m_levelLabel->setString(levelText(level));
    }
}

void FellowSprite::animate()
{
    stopAllActions();
    // A draw of 1073741824, half the range, gives 0.5 s. Figures made together so start their
    // loops at different moments.
    const float wait = static_cast<float>(static_cast<double>(engine::Random::lrand48()) / kRandomRange);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { animateForever("animate1"); })}));
}

void FellowSprite::attack(engine::Ref* angle)
{
    if (auto* degrees = engine::dynamicCast<engine::Float>(angle)) {
        m_attackAngle = degrees->getValue();
    }
    // Dividing by a third of the range stretches the draw to [0, 3): 1073741824 gives 1 + 1.5 =
    // 2.5 s.
    const float wait =
        static_cast<float>(1.0 + static_cast<double>(engine::Random::lrand48()) / (kRandomRange / 3));
    const float radians = m_attackAngle * std::numbers::pi_v<float> / 180;
    const engine::Vec2 out(10 * std::cos(radians), 10 * std::sin(radians));
    Hop& hop = m_hops.idleOr([this] { return makeHop(); });
    // A chain's closing call passes on the angle it was built with. Run after a change from 0 to
    // 30 degrees, it would set the angle back to 0, so it is rebuilt.
    if (hop.angle != m_attackAngle) {
        hop = makeHop();
    }
    if (!hop.action) {
        return;
    }
    // The way back is an absolute point read before the hop: from (100, 50) at 0 degrees the
    // figure goes to (110, 50) and returns to (100, 50).
    hop.wait->init(wait);
    hop.out->init(0.1f, out);
    hop.back->init(0.1f, getPosition());
    runAction(hop.action);
}

// The wait and the points given here are provisional; attack() overwrites them before each run.
// The raw pointers lead into steps the sequence keeps alive, so they are used only while `action`
// is set.
FellowSprite::Hop FellowSprite::makeHop()
{
    Hop hop;
    engine::RefPtr<engine::DelayTime> wait = engine::DelayTime::create(0);
    engine::RefPtr<engine::MoveBy> out = engine::MoveBy::create(0.1f, engine::Vec2());
    engine::RefPtr<engine::MoveTo> back = engine::MoveTo::create(0.1f, getPosition());
    hop.action = engine::Sequence::create(
        {wait, out, back,
         engine::CallFuncO::create([this](engine::Node*, engine::Ref* next) { attack(next); },
                                   engine::Float::create(m_attackAngle))});
    hop.wait = wait.get();
    hop.out = out.get();
    hop.back = back.get();
    hop.angle = m_attackAngle;
    return hop;
}

void FellowSprite::die()
{
    // Without this the idle loop would play on during the fall and the next hop would still come.
    stopAllActions();
    GameObjectSprite::animate(std::string("die"));
}
