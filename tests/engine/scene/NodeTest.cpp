/*
 * Checks how a node keeps its children, derives its displayed look and geometry, and passes
 * lifecycle, timers and drawing down its subtree. Most tests build small trees by hand and start
 * them with a direct onEnter, without a scene; frames() then advances time in fixed steps.
 * Table-driven tests usually build new nodes for a case, but the lifecycle table runs its steps in
 * order on one shared tree. Recording nodes and renderers turn the order of calls into lists that
 * can be compared whole.
 */
#include "engine/scene/Node.h"

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/actions/ActionInterval.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;
using scenetest::DirectorTest;
using scenetest::EventLog;
using scenetest::RecordingNode;

namespace {

// Reads the child order as a list of tags, so the tests give siblings distinct tags to make a
// wrong order visible.
std::vector<int> childTags(const Node& parent)
{
    std::vector<int> tags;
    for (const RefPtr<Node>& child : parent.getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

void expectRectNear(const Rect& actual, const Rect& expected)
{
    // Rotation goes through sines and square roots, so an exact comparison would fail on rounding
    // alone.
    constexpr float kEps = 1e-3f;
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kEps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kEps);
    EXPECT_NEAR(actual.size.width, expected.size.width, kEps);
    EXPECT_NEAR(actual.size.height, expected.size.height, kEps);
}

using NodeTree = DirectorTest;

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrival)
{
    struct Step {
        int z;
        int tag;
    };
    struct Case {
        const char* name;
        std::vector<Step> adds;
        std::vector<int> expectedTags;
    };
    // The last case sorts to INT_MIN (4), -1 (2), 0 (3), 0 (5), INT_MAX (1). The extremes matter
    // because comparing z values by subtraction would overflow.
    const std::vector<Case> cases = {
        {"arrival order within one z", {{0, 1}, {0, 2}, {0, 3}}, {1, 2, 3}},
        {"lower z first", {{2, 1}, {1, 2}, {0, 3}}, {3, 2, 1}},
        {"negative and extreme z", {{INT_MAX, 1}, {-1, 2}, {0, 3}, {INT_MIN, 4}, {0, 5}}, {4, 2, 3, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        for (const Step& s : c.adds) {
            ASSERT_TRUE(parent->addChild(Node::create(), s.z, s.tag));
        }
        EXPECT_EQ(childTags(*parent), c.expectedTags);
    }

    // Re-ordering puts the child behind the others of its new z-order (a coin raised 0 → 1), and
    // setZOrder on a child does the same.
    RefPtr<Node> parent = Node::create();
    // Tags 1 and 2 start at z 0, tags 3 and 4 at z 1.
    for (int tag = 1; tag <= 4; ++tag) {
        parent->addChild(Node::create(), tag <= 2 ? 0 : 1, tag);
    }
    parent->reorderChild(parent->getChildByTag(1), 1);
    EXPECT_EQ(childTags(*parent), (std::vector<int>{2, 3, 4, 1}));
    // Node 3 already has z 1, yet setting the same value again still moves it behind its equals.
    parent->getChildByTag(3)->setZOrder(1);
    EXPECT_EQ(childTags(*parent), (std::vector<int>{2, 4, 1, 3}));
    // Node 4 goes behind node 2 within z 0, which is the place it already had. The list cannot
    // show the change, so the z-order is checked as well.
    parent->reorderChild(parent->getChildByTag(4), 0);
    EXPECT_EQ(childTags(*parent), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(parent->getChildByTag(4)->getZOrder(), 0);
}

TEST_F(NodeTree, TagLookupDistinguishesUntaggedTagZeroAndDuplicates)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> untagged = Node::create();
    RefPtr<Node> background = Node::create();
    RefPtr<Node> firstEnemy = Node::create();
    RefPtr<Node> secondEnemy = Node::create();
    EXPECT_EQ(untagged->getTag(), Node::kInvalidTag);
    parent->addChild(untagged);
    parent->addChild(secondEnemy, 5, 1);
    parent->addChild(background, 0, 0);
    parent->addChild(firstEnemy, 2, 1);

    EXPECT_EQ(parent->getChildByTag(0), background.get());
    // The first in child order: z 2 comes before z 5 although it arrived later.
    EXPECT_EQ(parent->getChildByTag(1), firstEnemy.get());
    // An untagged child carries this very value, but it means "no tag" and must not match in a
    // lookup or a removal.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);

    EXPECT_FALSE(parent->removeChildByTag(Node::kInvalidTag));
    // Takes away one match only, the first in child order; the other node with tag 1 is then the
    // one found. Three of the four children remain.
    EXPECT_TRUE(parent->removeChildByTag(1));
    EXPECT_EQ(firstEnemy->getParent(), nullptr);
    EXPECT_EQ(parent->getChildByTag(1), secondEnemy.get());
    EXPECT_EQ(parent->getChildrenCount(), 3u);
}

TEST_F(NodeTree, RefusedAddsAreLoggedAndChangeNothing)
{
    RefPtr<Node> root = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandchild = Node::create();
    RefPtr<Node> other = Node::create();
    root->addChild(child, 0, 1);
    child->addChild(grandchild, 0, 2);

    // Started after the tree is built, so only the refused calls can add to it.
    quilltest::LogCapture log;
    struct Case {
        const char* name;
        Node* parent;
        RefPtr<Node> child;
    };
    const Case cases[] = {
        {"null child", root.get(), nullptr},
        {"child that already has a parent", other.get(), grandchild},
        {"itself", root.get(), root},
        {"an ancestor", grandchild.get(), root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = log.count();
        // Tag 9 is used nowhere else here: had a refused add got as far as tagging the child, the
        // grandchild's tag below would no longer be 2.
        EXPECT_FALSE(c.parent->addChild(c.child, 0, 9));
        // Exactly one line per refusal, counted from the value before the call because the log is
        // shared by the cases.
        EXPECT_EQ(log.count(), before + 1);
    }
    EXPECT_EQ(grandchild->getParent(), child.get());
    EXPECT_EQ(grandchild->getTag(), 2);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTree, DestroyedParentClearsTheLinkOfChildrenKeptElsewhere)
{
    RefPtr<Node> kept = Node::create();
    {
        // The inner block holds the only reference to the parent, so the parent dies at its end
        // while the child lives on.
        RefPtr<Node> parent = Node::create();
        parent->addChild(kept, 8, 8);
        EXPECT_EQ(kept->getParent(), parent.get());
    }
    EXPECT_EQ(kept->getParent(), nullptr);
    RefPtr<Node> next = Node::create();
    // A link left behind would point to a destroyed node, and this add would be refused because
    // the child seemed to have a parent.
    EXPECT_TRUE(next->addChild(kept, 8, 8));
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyFromCascadingParents)
{
    struct Case {
        const char* name;
        bool cascade;
        std::uint8_t grandparentOpacity, parentOpacity, childOpacity;
        // Opacities multiply as fractions of 255 and drop the remainder: 128 * 128 / 255 = 64.25,
        // so 64. Without cascading, a parent at 0 leaves the child's 200 as it is.
        std::uint8_t expectedChild;
    };
    const Case cases[] = {
        {"no cascade", false, 255, 0, 200, 200},
        {"cascade from a faded parent", true, 255, 128, 255, 128},
        {"cascade multiplies all the way up", true, 128, 128, 255, 64},
        {"own opacity kept while displayed is 0", true, 255, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> grandparent = Node::create();
        RefPtr<Node> parent = Node::create();
        RefPtr<Node> child = Node::create();
        // The tree is joined before any opacity is set, so the values have to travel down to
        // children already in place.
        grandparent->addChild(parent);
        parent->addChild(child);
        grandparent->setCascadeOpacityEnabled(c.cascade);
        parent->setCascadeOpacityEnabled(c.cascade);
        grandparent->setOpacity(c.grandparentOpacity);
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild);
        // Only the displayed value takes the parents into account; the node's own must survive, or
        // fading a parent back in could not restore it.
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        EXPECT_EQ(parent->getOpacity(), c.parentOpacity);
    }

    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    parent->setColor(engine::Color3B(166, 166, 166));
    child->setColor(engine::Color3B(255, 128, 0));
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 128, 0));
    // Switching the cascade on has to refresh existing children at once. Channel by channel: 255 *
    // 166 / 255 = 166, 128 * 166 / 255 = 83.3, so 83, and 0 stays 0.
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(166, 83, 0));
    EXPECT_EQ(child->getColor(), engine::Color3B(255, 128, 0));
}

TEST_F(NodeTree, BoundingBoxIncludesAnchorScaleAndRotation)
{
    struct Case {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        float scaleX, scaleY;
        // In degrees, positive clockwise. About the lower-left corner, 90 sends the 40-wide side
        // down along -y, giving the box (0, -40, 20, 40).
        float rotation;
        // When true, the position places the lower-left corner, but scaling still works about the
        // anchor. At (10, 10) the centre is (30, 20); doubled to 80 by 40 around it, the box
        // starts at (-10, 0).
        bool ignoreAnchor;
        // The upright box around the transformed rectangle. At 45 degrees both its sides are (40 +
        // 20) / sqrt(2), about 42.4, centred on the position. A scale of -1 from x = 100 covers 60
        // to 100, with the width still positive.
        Rect expected;
    };
    // Content size 40 × 20 in every case.
    const Case cases[] = {
        {"plain node at its lower-left corner", {10, 10}, {0, 0}, 1, 1, 0, false, {10, 10, 40, 20}},
        {"centred anchor", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, false, {80, 40, 40, 20}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, 2, 0.5f, 0, false, {60, 45, 80, 10}},
        {"negative scale mirrors", {100, 50}, {0, 0}, -1, 1, 0, false, {60, 50, 40, 20}},
        {"quarter turn clockwise about the centre",
         {100, 50},
         {0.5f, 0.5f},
         1,
         1,
         90,
         false,
         {90, 30, 20, 40}},
        {"quarter turn about the lower-left corner", {0, 0}, {0, 0}, 1, 1, 90, false, {0, -40, 20, 40}},
        {"45 degrees",
         {0, 0},
         {0.5f, 0.5f},
         1,
         1,
         45,
         false,
         {-30 / std::sqrt(2.0f), -30 / std::sqrt(2.0f), 60 / std::sqrt(2.0f), 60 / std::sqrt(2.0f)}},
        {"anchor ignored for position", {10, 10}, {0.5f, 0.5f}, 1, 1, 0, true, {10, 10, 40, 20}},
        {"anchor ignored, scaled about the centre", {10, 10}, {0.5f, 0.5f}, 2, 2, 0, true, {-10, 0, 80, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = Node::create();
        node->setContentSize(engine::Size(40, 20));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeTree, SpaceConversionsFollowTheWholeChain)
{
    // Needed only for the window check at the end: 640 pixels over a design width of 320 make two
    // pixels per point.
    director()->setFrameSize(engine::Size(640, 960));
    director()->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FixedWidth);
    RefPtr<Node> root = Node::create();
    RefPtr<Node> layer = Node::create();
    RefPtr<Node> icon = Node::create();
    root->addChild(layer);
    layer->addChild(icon);
    layer->setPosition(100, 200);
    layer->setScale(2);
    icon->setContentSize(engine::Size(10, 10));
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    icon->setPosition(10, 5);
    icon->setRotation(90);

    // For (10, 5): 5 to the right of the anchor becomes 5 below it after the turn, so (10, 0) in
    // the layer; doubled and moved by (100, 200) that is (120, 200).
    struct Case {
        Vec2 nodePoint;
        Vec2 world;
    };
    // The icon's centre (5, 5) sits at (10, 5) in the layer, i.e. (120, 210) in the world; a turn
    // clockwise sends the icon's +x to the world's −y.
    const Case cases[] = {{{5, 5}, {120, 210}}, {{10, 5}, {120, 200}}, {{5, 10}, {130, 210}}};
    for (const Case& c : cases) {
        Vec2 world = icon->convertToWorldSpace(c.nodePoint);
        EXPECT_NEAR(world.x, c.world.x, 1e-3f);
        EXPECT_NEAR(world.y, c.world.y, 1e-3f);
        // The inverse is fed the expected world point, not the computed one, so an error in one
        // direction cannot cancel out in the other.
        Vec2 back = icon->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.nodePoint.x, 1e-3f);
        EXPECT_NEAR(back.y, c.nodePoint.y, 1e-3f);
    }
    // Window pixels: two per point, origin at the top-left.
    Vec2 window = icon->convertToWindowSpace(Vec2(5, 5));
    // The world point is (120, 210): x is 120 * 2 = 240, and y is 210 * 2 = 420 pixels up from the
    // bottom of a 960-high frame.
    EXPECT_NEAR(window.x, 240, 1e-3f);
    EXPECT_NEAR(window.y, 960 - 420, 1e-3f);
}

TEST_F(NodeTree, LifecycleStepsOnAddAndRemove)
{
    auto log = std::make_shared<EventLog>();
    RefPtr<Node> root = Node::create();
    // Makes the root running without a scene, so children added to it enter at once.
    root->onEnter();
    auto child = RecordingNode::create("child", log);
    child->addChild(RecordingNode::create("grandchild", log));

    // The steps share one tree and depend on their order: each needs the child to be without a
    // parent or under the root, as the step before left it. In the expected lists a phase covers
    // the whole subtree, parent first, before the next phase begins.
    struct Case {
        const char* name;
        std::function<void()> run;
        EventLog expected;
    };
    const Case cases[] = {
        {"add to a running parent",
         [&] { root->addChild(child); },
         {"enter:child", "enter:grandchild", "enterDone:child", "enterDone:grandchild"}},
        {"remove without cleanup",
         [&] { root->removeChild(child, false); },
         {"exitStart:child", "exitStart:grandchild", "exit:child", "exit:grandchild"}},
        {"add to a parent that is not running",
         [&] {
             RefPtr<Node> detached = Node::create();
             detached->addChild(child);
             // Detaches the child again so that the next step can add it to the root; neither the
             // add nor the removal reports anything, as nothing here is running.
             child->removeFromParentAndCleanup(false);
         },
         {}},
        {"remove with cleanup",
         [&] {
             root->addChild(child);
             // Drops the events of the add, leaving only those of the removal to compare.
             log->clear();
             child->removeFromParent();
         },
         {"exitStart:child", "exitStart:grandchild", "exit:child", "exit:grandchild", "cleanup:child",
          "cleanup:grandchild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        c.run();
        EXPECT_EQ(*log, c.expected);
    }
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(root->isRunning());
}

TEST_F(NodeTree, DirectEnterOnADetachedNodeStartsItsTimersAndActions)
{
    RefPtr<Node> logic = Node::create();
    int saves = 0;
    int onceFirings = 0;
    // Scheduled before the node runs: timers and actions are accepted now but stay paused until
    // onEnter.
    logic->schedule([&](float) { ++saves; }, "save", 0.5f);
    logic->scheduleOnce([&](float) { ++onceFirings; }, "once", 0.25f);
    logic->runAction(engine::MoveBy::create(1.0f, Vec2(100, 0)));

    // A full second passes, longer than both intervals, and must have no effect.
    frames(4, 0.25f);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(onceFirings, 0);
    EXPECT_EQ(logic->getPositionX(), 0);

    logic->onEnter();
    EXPECT_TRUE(logic->isRunning());
    // Half a second of running time: the 0.5 s timer fires once and the 0.25 s one fires its
    // single time. The paused second does not count, or more saves would show up.
    frames(2, 0.25f);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(onceFirings, 1);
    float moved = logic->getPositionX();
    // Only the direction is fixed here; the exact distance is kept for comparison after the exit.
    EXPECT_GT(moved, 0);

    // Leaving pauses rather than removes: the node stands still for a second, and entering again
    // lets the same timer fire without a new schedule call.
    logic->onExit();
    frames(4, 0.25f);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(logic->getPositionX(), moved);

    logic->onEnter();
    frames(2, 0.25f);
    EXPECT_EQ(saves, 2);
}

TEST_F(NodeTree, CleanupStopsTheSubtreeAndUnscheduleAllKeepsActions)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    parent->onEnter();
    int firings = 0;
    child->schedule([&](float) { ++firings; }, "tick");
    child->scheduleUpdate();
    child->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    parent->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));

    // Reaches only the parent's own timers: its action goes on, and so does the child's timer.
    parent->unscheduleAllSelectors();
    EXPECT_EQ(parent->numberOfRunningActions(), 1u);
    EXPECT_TRUE(child->isScheduled("tick"));

    child->unscheduleAllSelectors();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isUpdateScheduled());
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    // Scheduled anew so that cleanup finds a timer to stop as well as an action.
    child->schedule([&](float) { ++firings; }, "tick");
    // Unlike the call above, this goes down the subtree and ends timers and actions alike.
    parent->cleanup();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
    frames(3, 0.1f);
    // No frame ran before the cleanup, so a single firing would mean that a timer outlived it.
    EXPECT_EQ(firings, 0);
}

// Two methods with the same signature, so that only the method itself can tell their timers apart.
class Logic : public Node {
public:
    void tick(float) { ++ticks; }
    void other(float) { ++others; }
    int ticks = 0;
    int others = 0;
};

TEST_F(NodeTree, MemberOperationsScheduleUnderTheirOwnKey)
{
    RefPtr<Logic> logic = engine::createAndInit<Logic>();
    logic->onEnter();
    logic->schedule(&Logic::tick, 1.0f);
    logic->schedule(&Logic::other, 0.5f);
    frames(3, 0.25f);
    logic->schedule(&Logic::tick, 1.0f); // restart: due 1 s from now, not at 1 s overall
    // Scheduling the same method again replaced its timer instead of adding a third.
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 2u);
    // Now at 1.25 s: the first schedule would have fired at 1 s, so zero ticks proves the restart.
    frames(2, 0.25f);
    EXPECT_EQ(logic->ticks, 0);
    // Reaches 1.75 s, which is 0.75 + 1, so the tick fires once; the other timer kept its own pace
    // and fired at 0.5, 1.0 and 1.5 s.
    frames(2, 0.25f);
    EXPECT_EQ(logic->ticks, 1);
    EXPECT_EQ(logic->others, 3);
    EXPECT_TRUE(logic->isScheduled(&Logic::tick));
    EXPECT_NE(Node::keyForMethod(&Logic::tick), Node::keyForMethod(&Logic::other));
    EXPECT_TRUE(logic->unschedule(&Logic::tick));
    EXPECT_FALSE(logic->isScheduled(&Logic::tick));
    EXPECT_TRUE(logic->isScheduled(&Logic::other));
}

TEST_F(NodeTree, NodeRemovedByItsLastOwnerInsideItsOwnCallbackFinishesTheCall)
{
    RefPtr<Node> parent = Node::create();
    parent->onEnter();
    // Held outside the node, so it can still be read after the node is gone.
    auto destroyed = std::make_shared<bool>(false);
    int tagSeenAfterRemoval = 0;
    {
        auto child = RecordingNode::create("child", nullptr, destroyed);
        parent->addChild(child, 0, 77);
        // A counted pointer in the timer's own function would keep the node alive and hide what is
        // being tested; once this block ends, the parent is the only owner.
        Node* raw = child.get();
        raw->scheduleOnce(
            [raw, &tagSeenAfterRemoval](float) {
                raw->removeFromParent();
                // Still alive until the call-back returns (ASan would flag a freed node).
                tagSeenAfterRemoval = raw->getTag();
            },
            "leave", 0.1f);
    }
    frames(1, 0.1f);
    EXPECT_EQ(tagSeenAfterRemoval, 77);
    // Staying alive lasts for the call only: by the end of the frame the node is destroyed and its
    // timer is gone with it.
    EXPECT_TRUE(*destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(NodeTree, VisitDrawsNegativeZFirstThenItselfAndSkipsHiddenSubtrees)
{
    using scenetest::ProbeNode;
    RefPtr<ProbeNode> root = ProbeNode::create(1);
    RefPtr<ProbeNode> behind = ProbeNode::create(2);
    RefPtr<ProbeNode> front = ProbeNode::create(3);
    RefPtr<ProbeNode> frontChild = ProbeNode::create(4);
    RefPtr<ProbeNode> farBehind = ProbeNode::create(5);
    RefPtr<ProbeNode> hidden = ProbeNode::create(6);
    RefPtr<ProbeNode> hiddenChild = ProbeNode::create(7);
    // Added out of drawing order on purpose, so the result has to come from the z-order.
    root->addChild(front, 1);
    root->addChild(behind, -1);
    root->addChild(farBehind, -5);
    root->addChild(hidden, 0);
    front->addChild(frontChild, 0);
    hidden->addChild(hiddenChild, 0);
    // Its child stays visible itself, so only skipping the whole subtree keeps 7 out of the list.
    hidden->setVisible(false);

    scenetest::RecordingRenderer renderer;
    root->visit(renderer, engine::AffineTransform::identity());
    // Children at -5 and -1 come first (5, 2), then the root (1), then the front child followed by
    // its own child (3, 4). The hidden node at z 0 would have come right after the root.
    EXPECT_EQ(renderer.drawnIds(), (std::vector<int>{5, 2, 1, 3, 4}));

    renderer.submissions.clear();
    root->setVisible(false);
    root->visit(renderer, engine::AffineTransform::identity());
    EXPECT_TRUE(renderer.submissions.empty());
}

} // namespace
