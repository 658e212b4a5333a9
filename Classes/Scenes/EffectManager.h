// The hit flashes of the battlefields, from a pool of sprites on the host layer. A stand-in until
// the cast is built: it shows nothing.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class EffectManager : public engine::Ref {
public:
    static engine::RefPtr<EffectManager> create(engine::Node* host);
    virtual bool init(engine::Node* host);

    // A flash at the point (0.3 s).
    virtual void start(engine::Vec2 point);
};
