// The floating texts of taps and pick-ups ("+" and the amount, rising and fading): a pool of ten
// labels on the host layer, handed out oldest-rested first and put back when their flight ends,
// so no node is made or destroyed per tap while ten or fewer are in flight. Each label keeps the
// chain of its flight and runs it again, so a tap allocates nothing.
#pragma once

#include "Scenes/KeptChains.h"
#include "engine/actions/ActionInterval.h"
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
    // One flight: the fade and the rise side by side, then back to the pool.
    struct Flight {
        engine::RefPtr<engine::Sequence> action;
        engine::FadeOut* fade = nullptr;
        engine::MoveBy* rise = nullptr;
    };
    struct LabelFlights {
        engine::LabelTTF* label = nullptr;
        KeptChains<Flight> flights;
    };

    engine::RefPtr<engine::LabelTTF> makeLabel(int number);
    Flight makeFlight();
    // The flight chain of `label`, set to last `duration` seconds; null when it cannot be built.
    engine::Sequence* flightOf(engine::LabelTTF* label, float duration);

    engine::Node* m_host = nullptr;
    std::vector<engine::RefPtr<engine::LabelTTF>> m_pool;
    // Every label made, with its kept flights.
    std::vector<LabelFlights> m_flights;
    int m_made = 0;
};
