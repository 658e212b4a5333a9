// A pool of ten floating "+amount" labels on a host layer: each start takes the label that has
// rested longest, floats it up while it fades, and puts it back at the end.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelTTF.h"

#include <deque>
#include <string>

class FloatLabelManager : public engine::Ref {
public:
    static engine::RefPtr<FloatLabelManager> create(engine::Node* host);
    virtual bool init(engine::Node* host);

    // Shows "+" `text` at `point` (the host's coordinates), rising 10 points as it fades.
    void start(const std::string& text, engine::Vec2 point, int fontSize, float duration);
    void start(const std::string& text, engine::Vec2 point) { start(text, point, 15, 0.5f); }
    void start(const std::string& text, engine::Vec2 point, int fontSize)
    {
        start(text, point, fontSize, 0.5f);
    }
    void start(const std::string& text, engine::Vec2 point, float duration)
    {
        start(text, point, 15, duration);
    }
    void invisibleLabel(engine::Node* label);

private:
    engine::RefPtr<engine::LabelTTF> makeLabel(int number);

    std::deque<engine::RefPtr<engine::LabelTTF>> m_pool;
    int m_made = 0;
};
