// Small pieces the menu tests share: a field behind the boxes that records what reaches it, a
// button behind them, and the sounds played.
#pragma once

#include "ScreenHarness.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Layer.h"

#include <string>

namespace menutest {

// A full-window layer taking every finger at once, as the battlefield does.
class FieldLayer : public engine::Layer {
public:
    static engine::RefPtr<FieldLayer> create()
    {
        engine::RefPtr<FieldLayer> field = engine::makeRef<FieldLayer>();
        field->init();
        field->setTouchEnabled(true);
        return field;
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override
    {
        taps += static_cast<int>(touches.size());
    }
    int taps = 0;
};

// A scene with the field and, on it, a 60 × 60 button at `buttonCentre` counting its presses.
struct SceneBehind {
    engine::RefPtr<engine::Scene> scene;
    FieldLayer* field = nullptr;
    int buttonPresses = 0;

    explicit SceneBehind(engine::Vec2 buttonCentre)
    {
        scene = engine::Scene::create();
        engine::RefPtr<FieldLayer> fieldLayer = FieldLayer::create();
        scene->addChild(fieldLayer, 0);
        field = fieldLayer.get();
        engine::RefPtr<engine::MenuItem> button =
            engine::MenuItem::create([this](engine::Ref*) { ++buttonPresses; });
        button->setContentSize(engine::Size(60, 60));
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(buttonCentre);
        fieldLayer->addChild(engine::Menu::createWithItems({button}));
    }
};

// Installs a recording sound device; the count of effects whose file name is `name`.
class SoundRecorder {
public:
    SoundRecorder()
    {
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        m_backend = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    }
    std::size_t effects(const std::string& name) const
    {
        std::size_t count = 0;
        for (const auto& call : m_backend->callsOf("playEffect")) {
            if (call.path.size() >= name.size() &&
                call.path.compare(call.path.size() - name.size(), name.size(), name) == 0) {
                ++count;
            }
        }
        return count;
    }

private:
    engine::RecordingAudioBackend* m_backend;
};

} // namespace menutest
