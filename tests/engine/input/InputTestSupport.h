// Fixture shared by the input tests: a fresh Director and touch dispatcher with a running scene
// of the default 320 × 480 window, and small helpers to build items of a given size.
#pragma once

#include "RecordingRenderer.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace inputtest {

// A node of a given size, standing in for a sprite image.
inline engine::RefPtr<engine::Node> image(float w, float h)
{
    auto node = engine::Node::create();
    node->setContentSize(engine::Size(w, h));
    return node;
}

// Layers and menus draw quads only: the tests also check that no triangle mesh was submitted.
using quilltest::RecordingRenderer;

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        scene = engine::Scene::create();
        ASSERT_TRUE(engine::Director::getInstance()->runWithScene(scene));
    }
    void TearDown() override { engine::resetEngine(); }

public:
    engine::RefPtr<engine::Scene> scene;
    engine::TouchInjector inject;
};

} // namespace inputtest
