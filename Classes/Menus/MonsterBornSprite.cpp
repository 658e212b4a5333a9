/*
 * Shows the figure of one of the user's monsters, first as a black shape and then in its colours.
 * init finds the data row by the monster's ID, loads the figure it names and leaves the sprite
 * hidden until show. The owner decides when the reveal is over by calling endShow, which passes
 * the end on to the delegate.
 */
#include "Menus/MonsterBornSprite.h"

#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserSoldierModel.h"
#include "Platform/CommonFunction.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace {
const char* const kRevealSound = "SE_Bomb_Small.mp3";
} // namespace

engine::RefPtr<MonsterBornSprite> MonsterBornSprite::create(UserSoldierModel* monster)
{
    engine::RefPtr<MonsterBornSprite> made = engine::makeRef<MonsterBornSprite>();
    if (!made->init(monster)) {
        return nullptr;
    }
    return made;
}

bool MonsterBornSprite::init(UserSoldierModel* monster)
{
    // Each failure makes create return null, and the summoning scene then plays without a monster.
    if (!monster) {
        engine::logWarning("MonsterBornSprite: no monster to show");
        return false;
    }
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(monster->getID());
    if (!model) {
        engine::logWarning("MonsterBornSprite: monster %d has no data row", monster->getID());
        return false;
    }
    if (!GameObjectSprite::init(model->getResoucesName())) {
        engine::logWarning("MonsterBornSprite: no figure %s for monster %d", model->getResoucesName().c_str(),
                           monster->getID());
        return false;
    }
    setName(model->getName());
    setVisible(false);
    return true;
}

void MonsterBornSprite::show()
{
    CommonFunction::myEffectPlayWithFile(kRevealSound);
    setVisible(true);
    // Black blots out the picture's colours and leaves its outline; the tint to white at the end
    // brings them back.
    setColor(engine::Color3B(0, 0, 0));
    runAction(engine::Sequence::create({engine::DelayTime::create(kPauseSeconds),
                                        engine::Blink::create(kBlinkSeconds, kBlinks),
                                        engine::TintTo::create(kTintSeconds, 255, 255, 255)}));
}

void MonsterBornSprite::endShow()
{
    if (m_delegate) {
        // Nothing may follow this call: the summoning layer answers by removing its children, this
        // sprite among them.
        m_delegate->monsterBornDidShow();
    }
}
