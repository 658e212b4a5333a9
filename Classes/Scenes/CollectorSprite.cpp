#include "Scenes/CollectorSprite.h"

engine::RefPtr<CollectorSprite> CollectorSprite::create(const engine::Rect& area)
{
    engine::RefPtr<CollectorSprite> made = engine::makeRef<CollectorSprite>();
    if (!made->init(area)) {
        return nullptr;
    }
    return made;
}

#include "engine/base/Value.h"

bool CollectorSprite::init(const engine::Rect& area)
{
    if (!GameObjectSprite::init(std::string("collector"))) {
        return false;
    }
    m_area = area;
    return true;
}

void CollectorSprite::animate() {}

void CollectorSprite::randomMove() {}

// Arrives at once.
void CollectorSprite::moveTo(int index, engine::Vec2 point, int)
{
    setPosition(point);
    if (m_delegate) {
        m_delegate->collectorAfterMove(index);
    }
}

void CollectorSprite::afterMove(engine::Ref* index)
{
    auto* boxed = dynamic_cast<engine::Integer*>(index);
    if (m_delegate && boxed) {
        m_delegate->collectorAfterMove(boxed->getValue());
    }
}

void CollectorSprite::reset()
{
    stopAllActions();
}
