// A clean Director for each test, and frames of a fixed length stepped through its action manager.
#pragma once

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

namespace actionstest {

inline constexpr float kFrame = 1.0f / 60;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetEngine(); }
    void TearDown() override { engine::resetEngine(); }

    engine::ActionManager* manager() { return engine::Director::getInstance()->getActionManager(); }

    // A node that is running, as if it were in the running scene.
    engine::RefPtr<engine::Node> runningNode()
    {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->onEnter();
        return node;
    }

    void frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            manager()->update(dt);
        }
    }
};

} // namespace actionstest
