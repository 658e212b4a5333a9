// The floating texts of taps and pick-ups ("+" and the amount, rising and fading): a pool of ten
// labels on the host layer, handed out oldest-rested first and put back when their flight ends,
// so no node is made or destroyed per tap while ten or fewer are in flight.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {
class LabelTTF;
class Node;
} // namespace engine

class FloatLabelManager : public engine::Ref {
public:
    static constexpr int kPoolSize = 10;
    // The labels are drawn above everything else of the host.
    static constexpr int kZOrder = 100;
    static constexpr int kDefaultFontSize = 15;
    static constexpr float kDefaultDuration = 0.5f;

    // Ten hidden labels added to `host` (which keeps the manager; the manager lends the host).
    // Null for a null host.
    static engine::RefPtr<FloatLabelManager> create(engine::Node* host);
    bool init(engine::Node* host);

    // Shows "+" and `text` at `point` (the host's coordinates), rising 10 points while it fades
    // out over `duration` seconds, then back to the pool. With every label in flight, one more
    // is made and added to the host.
    void start(const std::string& text, engine::Vec2 point, int fontSize, float duration);
    void start(const std::string& text, engine::Vec2 point)
    {
        start(text, point, kDefaultFontSize, kDefaultDuration);
    }
    void start(const std::string& text, engine::Vec2 point, int fontSize)
    {
        start(text, point, fontSize, kDefaultDuration);
    }
    void start(const std::string& text, engine::Vec2 point, float duration)
    {
        start(text, point, kDefaultFontSize, duration);
    }

    // Hides the label and puts it at the end of the pool.
    void invisibleLabel(engine::Node* label);

    // The resting labels, the one handed out next first.
    const std::vector<engine::RefPtr<engine::LabelTTF>>& getPool() const { return m_pool; }

private:
    engine::RefPtr<engine::LabelTTF> makeLabel(int number);

    engine::Node* m_host = nullptr;
    std::vector<engine::RefPtr<engine::LabelTTF>> m_pool;
    int m_made = 0;
};
