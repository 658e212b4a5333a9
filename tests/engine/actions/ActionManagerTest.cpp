// The action manager: when actions step, what call-backs may do to their own node and actions,
// stopping, looking up, pausing.
#include "ActionTestSupport.h"
#include "TestSupport.h"
#include "engine/scene/EngineReset.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using actionstest::ActionTest;
using actionstest::kFrame;

namespace {

// Counts its destruction, to see when the last owner let go.
class WatchedNode : public Node {
public:
    // The counter belongs to the test and is written from the destructor, so it has to outlive the
    // node. The tests declare it before anything that holds the node.
    explicit WatchedNode(int* destroyed) : m_destroyed(destroyed) {}
    ~WatchedNode() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Makes a node and enters it at once. Without onEnter() the node would not count as running, and
// its actions would be added paused.
RefPtr<WatchedNode> watchedNode(int* destroyed)
{
    RefPtr<WatchedNode> node = makeRef<WatchedNode>(destroyed);
    node->onEnter();
    return node;
}

// Adds nothing to its base; it only gives these tests a suite name of their own.
class ActionManagerTest : public ActionTest {};

TEST_F(ActionManagerTest, DelayThenCallBackFiresOnTheFrameItsTimeComes)
{
    struct Case {
        float delay;
        float frameTime;
        int expectedFrame;
    };
    // The expected frame is the delay divided by the frame time, but at least 1: 0.1 s at a
    // sixtieth is frame 6, 0.05 s at 0.1 s is frame 1, and a delay of 0 also waits for the first
    // step.
    const Case cases[] = {
        {1.0f / 60, kFrame, 1}, // the gold grant: one frame later
        {0, kFrame, 1},         {0.1f, kFrame, 6}, {1.0f, kFrame, 60},
        {3.0f, kFrame, 180},    {0.5f, 0.1f, 5},   {0.05f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " frame " << c.frameTime);
        RefPtr<Node> node = runningNode();
        std::vector<int> firedAt;
        int frame = 0;
        node->runAction(Sequence::create(
            {DelayTime::create(c.delay), CallFunc::create([&] { firedAt.push_back(frame); })}));
        // The call-back sees this counter by reference, so it records the number of the frame
        // being stepped. The 30 frames beyond the expected one would show a second call.
        for (frame = 1; frame <= c.expectedFrame + 30; ++frame) {
            manager()->update(c.frameTime);
        }
        // The braces make a vector that holds this one number; round brackets would make that many
        // zeros.
        EXPECT_EQ(firedAt, std::vector<int>{c.expectedFrame});
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionManagerTest, SequenceLosesNoTimeBetweenItsChildren)
{
    // Ten moves of 0.1 s: exactly one second of frames, and exactly ten steps of travel.
    RefPtr<Node> node = runningNode();
    node->setPosition(10, 20);
    std::vector<RefPtr<FiniteTimeAction>> moves;
    for (int i = 0; i < 10; ++i) {
        moves.push_back(MoveBy::create(0.1f, Vec2(3, -1)));
    }
    node->runAction(Sequence::create(moves));
    // Each move takes 6 frames, so the tenth ends on frame 60, at (10, 20) + 10 * (3, -1) = (40,
    // 10). Time dropped at any change from one move to the next would push the end past that
    // frame.
    frames(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_NE(node->getPosition(), Vec2(40, 10));
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(40, 10));
}

TEST_F(ActionManagerTest, InstantRunOnItsOwnActsAtTheNextStep)
{
    // The members are plain function pointers, which works because the lambdas in the table
    // capture nothing.
    struct Case {
        const char* name;
        RefPtr<Action> (*make)();
        bool (*acted)(Node*);
    };
    const Case cases[] = {
        {"show", [] { return RefPtr<Action>(Show::create()); }, [](Node* n) { return n->isVisible(); }},
        {"hide", [] { return RefPtr<Action>(Hide::create()); }, [](Node* n) { return !n->isVisible(); }},
        {"toggle", [] { return RefPtr<Action>(ToggleVisibility::create()); },
         [](Node* n) { return n->isVisible(); }},
        {"place", [] { return RefPtr<Action>(Place::create(Vec2(7, 8))); },
         [](Node* n) { return n->getPosition() == Vec2(7, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = runningNode();
        // Start from the state opposite to what the action makes.
        node->setVisible(std::string(c.name) == "hide");
        node->runAction(c.make());
        // Running the action changes nothing yet; the effect comes with the next frame.
        EXPECT_FALSE(c.acted(node));
        frames(1);
        EXPECT_TRUE(c.acted(node));
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }

    RefPtr<Node> node = runningNode();
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    // Three frames but one call: a finished instant action is removed and not stepped again.
    frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerTest, ZeroLengthIntervalCompletesAtItsFirstStep)
{
    RefPtr<Node> node = runningNode();
    node->setOpacity(255);
    node->runAction(FadeTo::create(0, 0));
    node->runAction(MoveTo::create(0, Vec2(5, 6)));
    node->runAction(ScaleTo::create(0, 2.0f));
    // A length of 0 does not make runAction() act at once. The old value stays until the first
    // step, which then sets the end values and finishes all three actions together.
    EXPECT_EQ(node->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, InstantsInsideRepeatsFireOncePerPass)
{
    struct Case {
        const char* name;
        int framesToRun;
        std::vector<int> expectedFrames;
    };
    // With the call first, the next pass starts in the frame that ends the one before. 1.4 s is 84
    // frames, so the calls come at 1, 84 and 168, not at 1, 85 and 169. A repeat of calls alone
    // has no length and makes all its passes in frame 1. In the nested repeat, 2 * 2 passes of 6
    // frames give 1, 6, 12 and 18.
    const Case cases[] = {
        // Five dots, 0.1 s apart.
        {"repeat(delay, call) x5", 40, {6, 12, 18, 24, 30}},
        // The pot sound three times, 1.4 s apart.
        {"repeat(call, delay) x3", 300, {1, 84, 168}},
        {"repeat(call) x3", 5, {1, 1, 1}},
        {"forever(delay, call)", 150, {30, 60, 90, 120, 150}},
        {"repeat(repeat(call, delay) x2) x2", 60, {1, 6, 12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = runningNode();
        std::vector<int> firedAt;
        int frame = 0;
        // Makes a new call action each time. All of them write to the same list through references
        // to this loop's variables, which live until the frames have been run.
        auto call = [&] { return CallFunc::create([&] { firedAt.push_back(frame); }); };
        // A std::string, so that the comparisons below look at the characters and not at the
        // addresses.
        std::string name = c.name;
        RefPtr<Action> action;
        if (name == "repeat(delay, call) x5") {
            action = Repeat::create(Sequence::create({DelayTime::create(0.1f), call()}), 5);
        } else if (name == "repeat(call, delay) x3") {
            action = Repeat::create(Sequence::create({call(), DelayTime::create(1.4f)}), 3);
        } else if (name == "repeat(call) x3") {
            action = Repeat::create(call(), 3);
        } else if (name == "forever(delay, call)") {
            action = RepeatForever::create(Sequence::create({DelayTime::create(0.5f), call()}));
        } else {
            action =
                Repeat::create(Repeat::create(Sequence::create({call(), DelayTime::create(0.1f)}), 2), 2);
        }
        ASSERT_TRUE(action);
        node->runAction(action);
        for (frame = 1; frame <= c.framesToRun; ++frame) {
            manager()->update(kFrame);
        }
        EXPECT_EQ(firedAt, c.expectedFrames);
    }
}

TEST_F(ActionManagerTest, CallBackMayReplaceItsOwnActionUnderTheSameTag)
{
    // The collector's roam and the typewriter chain: the call-back stops the running action of
    // its tag (the one running it) and runs a fresh one under the same tag, again and again.
    enum class Stop { ByTag, All, ThisAction };
    for (Stop how : {Stop::ByTag, Stop::All, Stop::ThisAction}) {
        SCOPED_TRACE(static_cast<int>(how));
        RefPtr<Node> node = runningNode();
        Node* self = node.get();
        int links = 0;
        // A std::function, because the lambda has to name itself to start the next link. It is
        // held by reference in the call-backs, so it must stay alive while frames are run.
        std::function<void()> runLink = [&] {
            RefPtr<Sequence> link = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                          ++links;
                                                          if (how == Stop::ByTag) {
                                                              self->stopActionByTag(2);
                                                          } else if (how == Stop::All) {
                                                              self->stopAllActions();
                                                          } else {
                                                              // The action found under the tag is the one whose
                                                              // call-back is running now, so it stops itself in
                                                              // the middle of its own step.
                                                              self->stopAction(self->getActionByTag(2));
                                                          }
                                                          // Run only after the old link was stopped, so that
                                                          // the stop cannot hit the new one. The fourth link
                                                          // starts no other, which ends the chain.
                                                          if (links < 4) {
                                                              runLink();
                                                          }
                                                      })});
            link->setTag(2);
            self->runAction(link);
        };
        runLink();
        // One link takes 6 frames. The first calls back on frame 6, and the 18 frames that follow
        // bring the other three, the last on frame 24. Six more frames show that no fifth link
        // comes.
        frames(6);
        EXPECT_EQ(links, 1);
        ASSERT_NE(node->getActionByTag(2), nullptr) << "the new link must survive its parent's end";
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        frames(18);
        EXPECT_EQ(links, 4);
        frames(6);
        EXPECT_EQ(links, 4);
        EXPECT_EQ(node->getActionByTag(2), nullptr);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionManagerTest, ChainRunFromACallBackAdvancesOncePerFrame)
{
    // The fast typewriter: 0.01 s between characters, less than a frame.
    RefPtr<Node> node = runningNode();
    Node* self = node.get();
    int characters = 0;
    std::function<void()> next = [&] {
        RefPtr<Sequence> step = Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] {
                                                      ++characters;
                                                      next();
                                                  })});
        step->setTag(13);
        self->runAction(step);
    };
    next();
    // Each step leaves about 0.0067 s of its frame unused, and that rest is not handed on, as an
    // action run during a frame first steps in the next one. Ten frames therefore give 10
    // characters, not the 16 that the time alone would allow.
    frames(10);
    EXPECT_EQ(characters, 10);
    // The last call-back has already queued the next step. Stopping the tag must remove it, or the
    // count would go on rising.
    self->stopActionByTag(13);
    frames(2);
    EXPECT_EQ(characters, 10);
}

TEST_F(ActionManagerTest, ChainsKeptForReuseTakeTurnsRunningEachOther)
{
    // A hop that runs itself again from its own last call-back: the running chain is refused,
    // so a figure keeps two and runs the one that is not running.
    RefPtr<Node> node = runningNode();
    Node* self = node.get();
    int hops = 0;
    RefPtr<Sequence> chains[2];
    std::function<void()> hop = [&] {
        ++hops;
        for (const RefPtr<Sequence>& chain : chains) {
            // A chain without a target is not running. The chain whose last call-back this is
            // still has its target, so the loop passes over it and takes the other one.
            if (!chain->getTarget()) {
                self->runAction(chain);
                return;
            }
        }
    };
    // The chains are filled in after hop is defined. That is fine, since hop holds the array by
    // reference and reads it only when a call-back runs.
    for (RefPtr<Sequence>& chain : chains) {
        chain = Sequence::create({MoveBy::create(0.05f, Vec2(1, 0)), CallFunc::create([&] { hop(); })});
    }
    self->runAction(chains[0]);
    {
        quilltest::LogCapture log;
        // Running the same chain twice must be refused with a message and must not disturb the run
        // already going, which the position below confirms.
        self->runAction(chains[0]);
        EXPECT_TRUE(log.contains("already running"));
    }
    // A move of 0.05 s takes 3 frames, so 30 frames make 10 hops of 1 point each. The tenth hop
    // has just started the next chain, which is the one action left at the end.
    frames(30);
    // One hop every three frames, each a fresh run of one of the two chains.
    EXPECT_EQ(hops, 10);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, TargetReusingAnotherTargetsStorageStartsClean)
{
    // The manager reuses the storage of targets whose actions ended: the next target starts
    // unpaused unless it is not running, is stepped after the targets already there, and finds
    // none of the earlier target's actions.
    std::vector<std::string> order;
    RefPtr<Node> first = runningNode();
    RefPtr<Node> second = runningNode();
    RefPtr<Node> sleeping = Node::create();
    auto note = [&order](const char* name) {
        // The delay is exactly one frame long, so a note run before a frame is written during that
        // frame.
        return Sequence::create(
            {DelayTime::create(kFrame), CallFunc::create([&order, name] { order.push_back(name); })});
    };
    first->runAction(note("first"));
    second->runAction(RepeatForever::create(note("second")));
    // This node was never entered, so its action is added paused and writes nothing in the frame
    // below.
    sleeping->runAction(note("sleeping"));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(manager()->isTargetPaused(sleeping.get()));
    // Stopping the only action lets the manager forget the target, and with it the paused mark
    // checked after the next frame.
    sleeping->stopAllActions();
    frames(1);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_FALSE(manager()->isTargetPaused(sleeping.get()));

    // The first and the sleeping node's storage is spare now; the first comes back after the second.
    order.clear();
    RefPtr<Node> third = runningNode();
    // The second node's endless action kept its place, so it is stepped first. The others follow
    // in the order they are run here, third before first, whatever storage each of them gets.
    third->runAction(note("third"));
    first->runAction(note("first"));
    EXPECT_FALSE(manager()->isTargetPaused(third.get()));
    EXPECT_FALSE(manager()->isTargetPaused(first.get()));
    EXPECT_EQ(third->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first"}));
    // The two nodes take turns, so storage is given up and taken again in every round. Two notes
    // in each of 20 rounds make the 40 counted below, and the endless action must survive them
    // all.
    for (int round = 0; round < 20; ++round) {
        Node* each = round % 2 ? first.get() : third.get();
        each->runAction(note("again"));
        each->runAction(note("again"));
        frames(1);
        EXPECT_EQ(each->numberOfRunningActions(), 0u);
    }
    EXPECT_EQ(std::count(order.begin(), order.end(), "again"), 40);
    EXPECT_EQ(second->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, CallBackMayDropItsNodesLastOwner)
{
    struct Case {
        const char* name;
        bool useRemoveSelf;
    };
    for (const Case& c : {Case{"call-back removes", false}, Case{"remove-self action", true}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        RefPtr<Node> parent = runningNode();
        {
            RefPtr<WatchedNode> child = watchedNode(&destroyed);
            parent->addChild(child);
        }
        // A plain pointer on purpose: the parent now holds the only reference, so removing the
        // child really destroys it. It must not be used after the frame in which that happens.
        Node* child = parent->getChildren().front().get();
        float opacityAfterRemoval = -1;
        RefPtr<FiniteTimeAction> removal;
        if (c.useRemoveSelf) {
            removal = RemoveSelf::create();
        } else {
            removal = CallFuncN::create([&](Node* self) {
                self->removeFromParentAndCleanup(true);
                // The call-back goes on using its node after it left the tree.
                self->setOpacity(12);
                opacityAfterRemoval = self->getOpacity();
            });
        }
        // The move after the removal makes the sequence go on past the moment its node lost its
        // owner. The endless rotation below adds a second action that must also end without
        // touching the node.
        child->runAction(Sequence::create({DelayTime::create(0.1f), removal, MoveBy::create(0, Vec2(1, 1))}));
        child->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        frames(5);
        EXPECT_EQ(destroyed, 0);
        // The delay of 0.1 s ends on this sixth frame. The node must last until the call-back is
        // through with it and still be gone when the frame is over.
        frames(1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        if (!c.useRemoveSelf) {
            EXPECT_EQ(opacityAfterRemoval, 12);
        }
        // More frames after the node is gone, to show that the manager no longer steps anything
        // for it.
        frames(3);
    }
}

TEST_F(ActionManagerTest, CallBackMayDestroyAnotherNodeWithActions)
{
    // The first node's call-back drops the only reference to the second, whose actions come later
    // in the same frame; a new node then runs actions, possibly at the freed address.
    int destroyed = 0;
    RefPtr<Node> first = runningNode();
    RefPtr<WatchedNode> second = watchedNode(&destroyed);
    int secondCalls = 0;
    int replacementCalls = 0;
    RefPtr<Node> replacement;
    // The first node's action was added first and so is stepped first. It destroys the second node
    // before its turn comes, which is why that node's own call must not happen.
    first->runAction(CallFunc::create([&] {
        second.reset();
        replacement = runningNode();
        replacement->runAction(CallFunc::create([&] { ++replacementCalls; }));
    }));
    second->runAction(CallFunc::create([&] { ++secondCalls; }));
    frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(replacementCalls, 0) << "an action run during a frame first steps in the next";
    frames(1);
    EXPECT_EQ(replacementCalls, 1);
}

TEST_F(ActionManagerTest, StoppingANodesActionsLeavesItsChildrensAlone)
{
    enum class Stop { All, ByTag, Action };
    for (Stop how : {Stop::All, Stop::ByTag, Stop::Action}) {
        SCOPED_TRACE(static_cast<int>(how));
        RefPtr<Node> parent = runningNode();
        RefPtr<Node> child = Node::create();
        // The child gets no onEnter() of its own here. Joining a running parent makes it run, or
        // its move would stay paused and it would not reach its end point.
        parent->addChild(child);
        RefPtr<MoveBy> parentMove = MoveBy::create(1, Vec2(60, 0));
        parentMove->setTag(4);
        RefPtr<MoveBy> childMove = MoveBy::create(1, Vec2(60, 0));
        // The same tag as the parent's move, so that a stop by tag reaching down the tree would
        // hit this one too.
        childMove->setTag(4);
        parent->runAction(parentMove);
        child->runAction(childMove);
        frames(10);
        if (how == Stop::All) {
            parent->stopAllActions();
        } else if (how == Stop::ByTag) {
            parent->stopActionByTag(4);
        } else {
            parent->stopAction(parentMove);
        }
        EXPECT_EQ(parent->numberOfRunningActions(), 0u);
        EXPECT_EQ(parent->getActionByTag(4), nullptr);
        EXPECT_EQ(child->getActionByTag(4), childMove.get());
        Vec2 parentAt = parent->getPosition();
        // With the 10 frames before, this makes the full second of the child's move, 60 frames of
        // 1 point each. The parent stays where it was stopped.
        frames(50);
        EXPECT_EQ(parent->getPosition(), parentAt);
        EXPECT_EQ(child->getPosition(), Vec2(60, 0));
    }
}

TEST_F(ActionManagerTest, ActionByTagIsFoundUntilItIsDone)
{
    RefPtr<Node> node = runningNode();
    RefPtr<DelayTime> untagged = DelayTime::create(1);
    RefPtr<DelayTime> first = DelayTime::create(0.1f);
    RefPtr<DelayTime> second = DelayTime::create(0.2f);
    first->setTag(0);
    second->setTag(0);
    node->runAction(untagged);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(0), first.get()) << "tag 0 is a real tag; the first one answers";
    EXPECT_EQ(node->getActionByTag(Action::kInvalidTag), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 3u);
    // The first delay of 0.1 s needs 6 frames. After 5 it still answers for the tag; the sixth
    // ends it, clears its target and lets the second one answer. That one lasts 0.2 s, so it ends
    // on frame 12.
    frames(5);
    EXPECT_EQ(node->getActionByTag(0), first.get());
    frames(1);
    EXPECT_EQ(node->getActionByTag(0), second.get());
    EXPECT_EQ(first->getTarget(), nullptr);
    frames(6);
    EXPECT_EQ(node->getActionByTag(0), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // The invalid tag is what an action without a tag carries. Looking it up or stopping by it
    // must match nothing, or untagged actions could be stopped by accident.
    node->stopActionByTag(Action::kInvalidTag);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "the untagged action is not stopped by the invalid tag";
}

TEST_F(ActionManagerTest, PausedTargetFreezesAndResumesWhereItWas)
{
    RefPtr<Node> node = runningNode();
    node->runAction(MoveTo::create(1, Vec2(60, 0)));
    frames(30);
    float halfway = node->getPositionX();
    EXPECT_FLOAT_EQ(halfway, 30);
    // Leaving pauses the node's actions but does not remove them. The 100 frames that follow do
    // not count towards the move, which goes on from 30 to 45 and 60 after the node is entered
    // again.
    node->onExit();
    frames(100);
    EXPECT_EQ(node->getPositionX(), halfway);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->onEnter();
    frames(15);
    EXPECT_FLOAT_EQ(node->getPosition().x, 45);
    frames(15);
    // The end value is compared exactly, while the points on the way are allowed a rounding error.
    EXPECT_EQ(node->getPosition().x, 60);
}

TEST_F(ActionManagerTest, ActionQueuedWhileStoppedWaitsForTheRestart)
{
    // The game clock's node: stopped while the app is away, a gold grant queued meanwhile.
    RefPtr<Node> node = Node::create();
    int grants = 0;
    // The node has not been entered, so the sequence is held back whole, delay included. Its one
    // frame of delay starts to count after onEnter(), not during the ten frames before.
    node->runAction(Sequence::create({DelayTime::create(1.0f / 60), CallFunc::create([&] { ++grants; })}));
    frames(10);
    EXPECT_EQ(grants, 0);
    EXPECT_TRUE(manager()->isTargetPaused(node));
    node->onEnter();
    frames(1);
    EXPECT_EQ(grants, 1);
}

TEST_F(ActionManagerTest, RefusesWhatItCannotRun)
{
    quilltest::LogCapture log;
    RefPtr<Node> a = runningNode();
    RefPtr<Node> b = runningNode();
    RefPtr<MoveBy> move = MoveBy::create(1, Vec2(10, 0));
    a->runAction(move);
    // An action has one target at a time. The second node is refused while the first still runs
    // the move, and the first one's run is left as it was.
    b->runAction(move);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
    EXPECT_EQ(b->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("already running"));
    manager()->addAction(nullptr, a, false);
    manager()->addAction(DelayTime::create(1), nullptr, false);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
    // One message for each refusal: the move that was already running, the missing action and the
    // missing target.
    EXPECT_EQ(log.count(), 3u);
    // Once done, the same action object may run again, on another node.
    frames(60);
    // The move starts afresh from this node's own position, so it travels the full 10 points
    // again.
    b->runAction(move);
    frames(60);
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
}

TEST_F(ActionManagerTest, DirectorStepsTheActionsOnceAFrame)
{
    RefPtr<Node> node = runningNode();
    node->runAction(MoveBy::create(1, Vec2(0, 120)));
    for (int i = 0; i < 30; ++i) {
        // Half a second of a move of 120 points in one second gives 60. Stepping the actions twice
        // a frame would give 120, and not at all 0.
        Director::getInstance()->mainLoop(kFrame);
    }
    EXPECT_FLOAT_EQ(node->getPositionY(), 60);
}

TEST_F(ActionManagerTest, ManagerGoneFirstLeavesActionsUnbound)
{
    RefPtr<Node> node = runningNode();
    RefPtr<MoveBy> move = MoveBy::create(1, Vec2(10, 0));
    node->runAction(move);
    EXPECT_EQ(move->getTarget(), node.get());
    // The test still holds both the node and the action, so they outlive the manager. The action's
    // pointer to its target must be cleared by then, and asking the node for its actions must
    // still work.
    engine::resetEngine();
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

} // namespace
