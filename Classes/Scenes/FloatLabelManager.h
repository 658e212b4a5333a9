// The floating "+amount" texts of taps and pick-ups, from a pool of labels on the host layer. A
// stand-in until the cast is built: a label per call that rises, fades and goes.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

class FloatLabelManager : public engine::Ref {
public:
    static engine::RefPtr<FloatLabelManager> create(engine::Node* host);
    virtual bool init(engine::Node* host);

    // Shows "+" and the text at the point (size 15, 0.5 s).
    virtual void start(const std::string& text, engine::Vec2 point);

private:
    // Not retained: the host owns this manager.
    engine::Node* m_host = nullptr;
};
