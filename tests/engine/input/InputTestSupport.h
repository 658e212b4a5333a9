// Fixture shared by the input tests: a fresh Director and touch dispatcher with a running scene
// of the default 320 × 480 window, and small helpers to build items of a given size.
#pragma once

#include "engine/input/MenuItemSprite.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Renderer.h"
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

// Records the quads a visit submits.
class RecordingRenderer : public engine::Renderer {
public:
    struct Submission {
        engine::Texture2D* texture;
        engine::BlendFunc blend;
        std::vector<engine::Quad> quads;
    };
    std::vector<Submission> submissions;

    void submitQuads(engine::Texture2D* texture, engine::BlendFunc blend, const engine::Quad* quads,
                     std::size_t count) override
    {
        submissions.push_back({texture, blend, std::vector<engine::Quad>(quads, quads + count)});
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t) override
    {
        ADD_FAILURE() << "layers and menus draw quads only";
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
};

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
