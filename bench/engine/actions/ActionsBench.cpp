// Cost of the action manager on a busy battlefield: many nodes shaking, fading and hopping at
// once, call-back chains that replace themselves every frame, and run/stop churn by tag.
// Prints `name: value` lines.
#include "BenchSmoke.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Node.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using namespace engine;

double nanosecondsPer(Steady::duration elapsed, double count)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / count;
}

constexpr float kFrame = 1.0f / 60;

// Set when a measurement did not do the work it times; the run then fails.
bool g_failed = false;

// Nodes with the game's loops: an egg-like shake, an icon-like fade loop and a hop with a call-back.
double busyFieldStep(int nodeCount, int frameCount)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    std::vector<RefPtr<Node>> nodes;
    int hops = 0;
    for (int i = 0; i < nodeCount; ++i) {
        RefPtr<Node> node = Node::create();
        node->onEnter();
        node->runAction(RepeatForever::create(Sequence::create(
            {Repeat::create(
                 Sequence::create({MoveBy::create(0.05f, Vec2(-2, 0)), MoveBy::create(0.05f, Vec2(2, 0))}),
                 10),
             DelayTime::create(0.3f)})));
        node->runAction(RepeatForever::create(
            Sequence::create({FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.5f)})));
        node->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(1), MoveBy::create(0.1f, Vec2(0, 5)),
                              MoveBy::create(0.1f, Vec2(0, -5)), CallFunc::create([&hops] { ++hops; })})));
        nodes.push_back(node);
    }
    Steady::time_point start = Steady::now();
    for (int f = 0; f < frameCount; ++f) {
        manager->update(kFrame);
    }
    Steady::duration elapsed = Steady::now() - start;
    if (hops == 0) {
        std::fprintf(stderr, "error: the hop loops never called back\n");
        g_failed = true;
    }
    engine::resetEngine();
    return nanosecondsPer(elapsed, static_cast<double>(nodeCount) * 3 * frameCount);
}

// Typewriter-like chains: each call-back stops its own tag and runs the next link.
double chainLink(int chainCount, int frameCount)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    std::vector<RefPtr<Node>> nodes;
    long links = 0;
    struct Chain {
        static void next(Node* node, long* links)
        {
            RefPtr<Sequence> link =
                Sequence::create({DelayTime::create(0.01f), CallFunc::create([node, links] {
                                      ++*links;
                                      node->stopActionByTag(13);
                                      next(node, links);
                                  })});
            link->setTag(13);
            node->runAction(link);
        }
    };
    for (int i = 0; i < chainCount; ++i) {
        RefPtr<Node> node = Node::create();
        node->onEnter();
        Chain::next(node, &links);
        nodes.push_back(node);
    }
    Steady::time_point start = Steady::now();
    for (int f = 0; f < frameCount; ++f) {
        manager->update(kFrame);
    }
    Steady::duration elapsed = Steady::now() - start;
    engine::resetEngine();
    if (links == 0) {
        std::fprintf(stderr, "error: the chains never linked\n");
        g_failed = true;
        return -1;
    }
    return nanosecondsPer(elapsed, static_cast<double>(links));
}

// The menu item's press scale: stop the tagged action, run a new one, many times between frames.
double runStopByTag(int rounds)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    RefPtr<Node> item = Node::create();
    item->onEnter();
    std::vector<RefPtr<Node>> others;
    for (int i = 0; i < 200; ++i) {
        RefPtr<Node> other = Node::create();
        other->onEnter();
        other->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        others.push_back(other);
    }
    Steady::time_point start = Steady::now();
    for (int i = 0; i < rounds; ++i) {
        item->stopActionByTag(7);
        RefPtr<ScaleTo> press = ScaleTo::create(0.1f, i % 2 ? 1.0f : 0.9f);
        press->setTag(7);
        item->runAction(press);
        if (i % 50 == 0) {
            manager->update(kFrame);
        }
    }
    Steady::duration elapsed = Steady::now() - start;
    engine::resetEngine();
    return nanosecondsPer(elapsed, rounds);
}

} // namespace

int main()
{
    engine::resetEngine();
    std::printf("action_step_ns_500_nodes: %.1f\n", busyFieldStep(500, bench::count(600, 80)));
    std::printf("action_step_ns_5000_nodes: %.1f\n",
                busyFieldStep(bench::count(5000, 50), bench::count(120, 80)));
    std::printf("chain_link_ns_100_chains: %.1f\n", chainLink(100, bench::count(600, 10)));
    std::printf("run_stop_by_tag_ns: %.1f\n", runStopByTag(bench::count(200000, 200)));
    return g_failed ? 1 : 0;
}
