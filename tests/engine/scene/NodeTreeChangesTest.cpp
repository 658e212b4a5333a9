// Changes of the tree from inside the draw walk (refused) and from inside the lifecycle walks
// (allowed).
#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/scene/Node.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using scenetest::DirectorTest;
using scenetest::RecordingRenderer;

namespace {

// Draws a quad with its id, then runs what the test gives it (once per draw).
class DrawingNode : public Node {
public:
    static RefPtr<DrawingNode> create(int id)
    {
        auto node = engine::makeRef<DrawingNode>();
        node->m_id = id;
        node->setTag(id);
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform&) override
    {
        engine::Quad quad;
        quad.bl.color = engine::Color4B(static_cast<std::uint8_t>(m_id), 0, 0, 255);
        renderer.submitQuads(nullptr, engine::BlendFunc::straightAlpha(), &quad, 1);
        if (onDraw) {
            onDraw();
        }
    }
    std::function<void()> onDraw;

private:
    int m_id = 0;
};

// What node 2 tries during its draw, with the root R holding parent P (tag 9), which holds
// children 1, 2 and 3.
struct DrawChangeCase {
    const char* name;
    // Answers what the call answered (nothing for calls that answer nothing).
    std::function<std::optional<bool>(Node& root, Node& parent, DrawingNode& self, Node& sibling)> change;
};

class NodeTreeChanges : public DirectorTest {};

TEST_F(NodeTreeChanges, ChangesOfTheTreeBeingDrawnAreRefusedAndLogged)
{
    using Answer = std::optional<bool>;
    const std::vector<DrawChangeCase> cases = {
        {"add a sibling",
         [](Node&, Node& parent, DrawingNode&, Node&) -> Answer {
             return parent.addChild(DrawingNode::create(7));
         }},
        {"remove a sibling",
         [](Node&, Node& parent, DrawingNode&, Node& sibling) -> Answer {
             return parent.removeChild(&sibling);
         }},
        {"remove a sibling by tag",
         [](Node&, Node& parent, DrawingNode&, Node&) -> Answer { return parent.removeChildByTag(3); }},
        {"remove itself",
         [](Node&, Node&, DrawingNode& self, Node&) -> Answer {
             self.removeFromParent();
             return std::nullopt;
         }},
        {"remove all of the parent's children",
         [](Node&, Node& parent, DrawingNode&, Node&) -> Answer {
             parent.removeAllChildren();
             return std::nullopt;
         }},
        {"re-order a sibling",
         [](Node&, Node&, DrawingNode&, Node& sibling) -> Answer {
             sibling.setZOrder(-5);
             return std::nullopt;
         }},
        {"add a child to itself",
         [](Node&, Node&, DrawingNode& self, Node&) -> Answer {
             return self.addChild(DrawingNode::create(8));
         }},
        {"remove its parent from the root",
         [](Node& root, Node& parent, DrawingNode&, Node&) -> Answer { return root.removeChild(&parent); }},
    };
    for (const DrawChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        RefPtr<Node> parent = Node::create();
        root->addChild(parent, 0, 9);
        std::vector<RefPtr<DrawingNode>> children;
        for (int id = 1; id <= 3; ++id) {
            children.push_back(DrawingNode::create(id));
            parent->addChild(children.back());
        }
        DrawingNode& self = *children[1];
        Node& sibling = *children[2];
        int tries = 0;
        self.onDraw = [&] {
            ++tries;
            std::optional<bool> answer = c.change(*root, *parent, self, sibling);
            EXPECT_FALSE(answer.value_or(false));
        };
        // The parent is now the children's only owner: a removal that went through during the walk
        // would free a node the walk is still in (ASan would see it).
        children.clear();

        quilltest::LogCapture log;
        RecordingRenderer renderer;
        root->visit(renderer, engine::AffineTransform::identity());
        EXPECT_EQ(tries, 1);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains("refused")) << log.lines()[0].text;
        EXPECT_TRUE(log.contains("defer")) << log.lines()[0].text;
        // Nothing changed: every node is where it was and all three were drawn in their order.
        EXPECT_EQ(renderer.drawnIds(), (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(root->getChildrenCount(), 1u);
        EXPECT_EQ(root->getChildren()[0].get(), parent.get());
        std::vector<int> tags;
        for (const RefPtr<Node>& child : parent->getChildren()) {
            tags.push_back(child->getTag());
        }
        EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(self.getChildrenCount(), 0u);
        EXPECT_EQ(sibling.getZOrder(), 0);

        // Once the walk is over the same change goes through, without a word.
        self.onDraw = nullptr;
        log.clear();
        std::optional<bool> answer = c.change(*root, *parent, self, sibling);
        EXPECT_TRUE(answer.value_or(true));
        EXPECT_EQ(log.count(), 0u);
    }
}

TEST_F(NodeTreeChanges, AChangeOutsideTheNodesBeingDrawnIsAllowed)
{
    // A draw may still build a tree that is not being drawn (an off-screen node it keeps).
    RefPtr<Node> root = Node::create();
    RefPtr<DrawingNode> drawn = DrawingNode::create(1);
    root->addChild(drawn);
    RefPtr<Node> elsewhere = Node::create();
    drawn->onDraw = [&] { EXPECT_TRUE(elsewhere->addChild(Node::create())); };
    quilltest::LogCapture log;
    RecordingRenderer renderer;
    root->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(elsewhere->getChildrenCount(), 1u);
    EXPECT_EQ(log.count(), 0u);
}

// Runs what the test gives it from its enter or exit step (once).
class SteppingNode : public Node {
public:
    void onEnter() override
    {
        ++enters;
        Node::onEnter();
        run(onEnterStep);
    }
    void onExit() override
    {
        run(onExitStep);
        Node::onExit();
    }
    std::function<void()> onEnterStep;
    std::function<void()> onExitStep;
    int enters = 0;

private:
    static void run(std::function<void()>& step)
    {
        if (step) {
            auto once = std::move(step);
            step = nullptr;
            once();
        }
    }
};

TEST_F(NodeTreeChanges, LifecycleStepsMayRemoveAndAddSiblings)
{
    // The parent's children are entered one by one; the first removes the second (whose only
    // owner is the parent) and adds a newcomer. Under ASan a walk over freed children would fault.
    RefPtr<engine::Scene> scene = engine::Scene::create();
    ASSERT_TRUE(director()->runWithScene(scene));
    director()->mainLoop(0); // the scene is running from the first frame on
    ASSERT_TRUE(scene->isRunning());

    RefPtr<Node> parent = Node::create();
    auto first = engine::makeRef<SteppingNode>();
    auto second = engine::makeRef<SteppingNode>();
    auto newcomer = engine::makeRef<SteppingNode>();
    parent->addChild(first, 0, 1);
    parent->addChild(second, 0, 2);
    Node* secondRaw = second.get();
    second.reset();
    first->onEnterStep = [&] {
        EXPECT_TRUE(parent->removeChild(secondRaw));
        EXPECT_TRUE(parent->addChild(newcomer, 0, 3));
    };
    quilltest::LogCapture log;
    scene->addChild(parent);
    EXPECT_EQ(log.count(), 0u);
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(parent->getChildByTag(2), nullptr);
    EXPECT_EQ(parent->getChildren()[0].get(), first.get());
    EXPECT_EQ(parent->getChildren()[1].get(), newcomer.get());
    EXPECT_TRUE(newcomer->isRunning());
    EXPECT_EQ(newcomer->enters, 1);

    // An exit step may remove a later sibling too: it leaves (exits) at once and is not exited again.
    first->onExitStep = [&] { EXPECT_TRUE(parent->removeChild(newcomer.get())); };
    scene->removeChild(parent.get());
    EXPECT_FALSE(newcomer->isRunning());
    EXPECT_FALSE(first->isRunning());
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0].get(), first.get());
    EXPECT_EQ(newcomer->getParent(), nullptr);
    EXPECT_EQ(log.count(), 0u);
}

} // namespace
