#include "Scenes/FloatLabelManager.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// A white rim round the black digits: the numbers fly over grass, sand, the cave and the gold
// mine alike, and black alone is lost on the darker ones. The rim is as wide as the digits'
// strokes (a tenth of the largest font, the gold mine's), else it is a hairline that the ground
// shows through and the digits are as faint as without it.
const engine::Color4B kRimColor(255, 255, 255, 255);
constexpr float kRimWidth = 2;

} // namespace

engine::RefPtr<FloatLabelManager> FloatLabelManager::create(engine::Node* host)
{
    engine::RefPtr<FloatLabelManager> made = engine::makeRef<FloatLabelManager>();
    if (!made->init(host)) {
        return nullptr;
    }
    return made;
}

bool FloatLabelManager::init(engine::Node* host)
{
    if (!host) {
        engine::logError("FloatLabelManager: refused a null host");
        return false;
    }
    m_host = host;
    // Room for the extra labels of a burst, so handing them out does not grow the list.
    m_pool.reserve(static_cast<std::size_t>(kPoolSize) * 2);
    m_flights.reserve(static_cast<std::size_t>(kPoolSize) * 2);
    for (int i = 0; i < kPoolSize; ++i) {
        m_pool.push_back(makeLabel(i + 1));
    }
    return true;
}

engine::RefPtr<engine::LabelTTF> FloatLabelManager::makeLabel(int number)
{
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("", kFontName, kDefaultFontSize);
    label->setColor(engine::Color3B(0, 0, 0));
    label->enableOutline(kRimColor, kRimWidth);
    label->setVisible(false);
    label->setUserObject(engine::Integer::create(number));
    m_host->addChild(label, kZOrder);
    m_flights.push_back(LabelFlights{label.get(), {}});
    ++m_made;
    return label;
}

FloatLabelManager::Flight FloatLabelManager::makeFlight()
{
    Flight flight;
    engine::RefPtr<engine::FadeOut> fade = engine::FadeOut::create(kDefaultDuration);
    engine::RefPtr<engine::MoveBy> rise = engine::MoveBy::create(kDefaultDuration, engine::Vec2(0, 10));
    // The callback comes after the fade and rise, so a label returns only once it has finished. It
    // captures a bare this: the manager must live as long as its flights can run.
    flight.action = engine::Sequence::create(
        {engine::Spawn::create({fade, rise}),
         engine::CallFuncN::create([this](engine::Node* node) { invisibleLabel(node); })});
    // Borrowed from the sequence, so that flightOf() can set a new duration without building new
    // actions.
    flight.fade = fade.get();
    flight.rise = rise.get();
    return flight;
}

engine::Sequence* FloatLabelManager::flightOf(engine::LabelTTF* label, float duration)
{
    auto owner = std::find_if(m_flights.begin(), m_flights.end(),
                              [label](const LabelFlights& flights) { return flights.label == label; });
    if (owner == m_flights.end()) {
        return nullptr;
    }
    Flight& flight = owner->flights.idleOr([this] { return makeFlight(); });
    if (!flight.action) {
        return nullptr;
    }
    flight.fade->init(duration);
    flight.rise->init(duration, engine::Vec2(0, 10));
    return flight.action.get();
}

void FloatLabelManager::start(const std::string& text, engine::Vec2 point, int fontSize, float duration)
{
    if (m_pool.empty()) {
        // The numbering goes on from the labels made so far: with ten made, the extra one gets 11.
        // It joins the pool after its flight, which grows the pool for good.
        m_pool.push_back(makeLabel(m_made + 1));
    }
    // A counted copy, taken before the erase drops the pool's own reference.
    engine::RefPtr<engine::LabelTTF> label = m_pool.front();
    m_pool.erase(m_pool.begin());

    label->stopAllActions();
    label->setString("+" + text);
    label->setFontSize(static_cast<float>(fontSize));
    label->setPosition(point);
    label->setVisible(true);
    // The last flight faded the label to nothing, so it must be made opaque again.
    label->setOpacity(255);
    if (engine::Sequence* flight = flightOf(label.get(), duration)) {
        label->runAction(engine::RefPtr<engine::Sequence>(flight));
    }
}

void FloatLabelManager::invisibleLabel(engine::Node* node)
{
    auto* label = dynamic_cast<engine::LabelTTF*>(node);
    if (!label) {
        return;
    }
    label->setVisible(false);
    // A label already resting is not added twice; otherwise two texts could be given the same
    // label.
    auto resting = std::find(m_pool.begin(), m_pool.end(), engine::RefPtr<engine::LabelTTF>(label));
    if (resting == m_pool.end()) {
        m_pool.emplace_back(label);
    }
}
