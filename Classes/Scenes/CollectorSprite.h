// The figure that walks the gold field and picks up coins and stones. A stand-in until the screen is built:
// an empty figure whose actions do nothing.
#pragma once

#include "Scenes/GameObjectSprite.h"

// Told when the collector has reached the coin it was sent to.
class CollectorDelegate {
public:
    virtual ~CollectorDelegate() = default;
    virtual void collectorAfterMove(int index) = 0;
};

class CollectorSprite : public GameObjectSprite {
public:
    // Roams inside `area` (the layer's coordinates).
    static engine::RefPtr<CollectorSprite> create(const engine::Rect& area);
    using GameObjectSprite::init;
    virtual bool init(const engine::Rect& area);

    virtual CollectorDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(CollectorDelegate* delegate) { m_delegate = delegate; }

    using GameObjectSprite::animate;
    virtual void animate();
    virtual void randomMove();
    // Walks to `point` and then tells the delegate `index`; `zOrder` is used while walking.
    virtual void moveTo(int index, engine::Vec2 point, int zOrder);
    // `index` is an engine Integer.
    virtual void afterMove(engine::Ref* index);
    virtual void reset();

private:
    engine::Rect m_area;
    CollectorDelegate* m_delegate = nullptr;
};
