#include "Scenes/BossSprite.h"

engine::RefPtr<BossSprite> BossSprite::create(int bossNumber)
{
    engine::RefPtr<BossSprite> made = engine::makeRef<BossSprite>();
    if (!made->init(bossNumber)) {
        return nullptr;
    }
    return made;
}

bool BossSprite::init(int bossNumber)
{
    return GameObjectSprite::init("boss" + std::to_string(bossNumber));
}

void BossSprite::animate() {}

// Each step ends at once in the delegate's call, so the battle goes on.
void BossSprite::die()
{
    afterDie();
}

void BossSprite::transformEgg()
{
    afterTransform();
}

void BossSprite::eggStep2() {}

void BossSprite::eggStep3() {}

void BossSprite::breakEgg()
{
    afterBreak();
}

void BossSprite::playGameOverSound()
{
    afterPlayGameOverSound();
}

void BossSprite::afterDie()
{
    if (m_delegate) {
        m_delegate->bossAfterDie();
    }
}

void BossSprite::afterTransform()
{
    if (m_delegate) {
        m_delegate->bossAfterTransform();
    }
}

void BossSprite::afterPlayGameOverSound()
{
    if (m_delegate) {
        m_delegate->bossAfterPlayGameOverSound();
    }
}

void BossSprite::afterBreak()
{
    if (m_delegate) {
        m_delegate->eggAfterBreak();
    }
}
