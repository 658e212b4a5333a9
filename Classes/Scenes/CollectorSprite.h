// The figure that walks the gold field and picks up coins and stones: it roams to random points
// of its rectangle at 100 points a second, pausing a second at each, and runs to a coin at 500.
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
    // The tags of the run to a coin and of the roaming walk.
    static constexpr int kRunActionTag = 1;
    static constexpr int kRoamActionTag = 2;
    // Points per second.
    static constexpr float kRoamSpeed = 100;
    static constexpr float kRunSpeed = 500;

    // Roams inside `area` (the layer's coordinates). Null when "collector" is missing.
    static engine::RefPtr<CollectorSprite> create(const engine::Rect& area);
    using GameObjectSprite::init;
    virtual bool init(const engine::Rect& area);

    virtual CollectorDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(CollectorDelegate* delegate) { m_delegate = delegate; }

    using GameObjectSprite::animate;
    // Loops "animate".
    virtual void animate();
    // Waits 1 s, walks to a random point of the rectangle (the whole figure inside it), again.
    virtual void randomMove();
    // Stops roaming and runs to `point`, drawn at `zOrder` once there; then afterMove(index).
    virtual void moveTo(int index, engine::Vec2 point, int zOrder);
    // `index` is an engine Integer: takes the remembered z-order, is free again, tells the delegate.
    virtual void afterMove(engine::Ref* index);
    // Stops everything; free again.
    virtual void reset();

    bool isBusy() const { return m_busy; }
    const engine::Rect& getArea() const { return m_area; }

private:
    // The roam: a rest, a walk to a point, then the next roam.
    struct Walk {
        engine::RefPtr<engine::Sequence> action;
        engine::MoveTo* move = nullptr;
    };

    KeptChains<Walk> m_walks;
    engine::Rect m_area;
    CollectorDelegate* m_delegate = nullptr;
    bool m_busy = false;
    int m_zOrderToRestore = 0;
};
