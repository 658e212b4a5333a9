// Helpers of the scene-graph tests: a renderer that records what was submitted, nodes that mark
// their draws and log their lifecycle steps, and a fixture that gives each test a fresh Director.
#pragma once

#include "RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace scenetest {

using quilltest::RecordingRenderer;
using quilltest::Submission;

// Draws one flat quad whose red channel is its id (1…255).
class ProbeNode : public engine::Node {
public:
    static engine::RefPtr<ProbeNode> create(int id)
    {
        auto node = engine::makeRef<ProbeNode>();
        node->m_id = id;
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform&) override
    {
        engine::Quad quad;
        quad.bl.color = engine::Color4B(static_cast<std::uint8_t>(m_id), 0, 0, 255);
        renderer.submitQuads(nullptr, engine::BlendFunc::straightAlpha(), &quad, 1);
    }

private:
    int m_id = 0;
};

using EventLog = std::vector<std::string>;

// A node (or scene) that appends "<step>:<name>" to a shared log for every lifecycle step, and
// sets a flag when destroyed.
template <typename Base> class Recording : public Base {
public:
    static engine::RefPtr<Recording> create(std::string name, std::shared_ptr<EventLog> log,
                                            std::shared_ptr<bool> destroyed = nullptr)
    {
        auto node = engine::makeRef<Recording>();
        node->init();
        node->m_name = std::move(name);
        node->m_log = std::move(log);
        node->m_destroyed = std::move(destroyed);
        return node;
    }
    ~Recording() override
    {
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }
    void onEnter() override
    {
        record("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        Base::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Base::cleanup();
    }

private:
    void record(const char* step)
    {
        if (m_log) {
            m_log->push_back(std::string(step) + ":" + m_name);
        }
    }
    std::string m_name;
    std::shared_ptr<EventLog> m_log;
    std::shared_ptr<bool> m_destroyed;
};

using RecordingNode = Recording<engine::Node>;
using RecordingScene = Recording<engine::Scene>;

// Every test starts and ends with a Director as a fresh process has it.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetEngine(); }
    void TearDown() override { engine::resetEngine(); }

    engine::Director* director() { return engine::Director::getInstance(); }
    void frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            director()->mainLoop(dt);
        }
    }
};

} // namespace scenetest
