// Layers: when they are registered for touches, the window-pixel entry, and the colour layer's
// picture.
#include "engine/scene/Layer.h"

#include "InputTestSupport.h"
#include "engine/input/Touch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One log for all the layers of a test, in the order their handlers ran, so a single string can
// show which layer heard a finger first. It is global and outlives a test, which is why SetUp
// empties it.
std::vector<std::string> g_heard;

// Joins the log with single spaces: entries "l.began" and "l.ended" give "l.began l.ended", and an
// empty log gives "".
std::string heard()
{
    std::string all;
    for (const std::string& h : g_heard) {
        all += (all.empty() ? "" : " ") + h;
    }
    return all;
}

// Overrides the handlers of both touch modes and logs the same words from each, so expected
// strings read alike whichever mode a layer uses. Moves and cancellations are not overridden and
// so leave no entry.
class RecordingLayer : public Layer {
public:
    static RefPtr<RecordingLayer> create(const std::string& name, TouchMode mode, bool claims = true)
    {
        auto layer = createAndInit<RecordingLayer>();
        layer->m_name = name;
        layer->m_claims = claims;
        layer->setTouchMode(mode);
        // Enabled last, once name, claim and mode are set. Being enabled is not enough to be
        // registered: the layer must also be in a running scene.
        layer->setTouchEnabled(true);
        return layer;
    }
    // Logs first, then runs the hook, then answers. The claim is read from the member after the
    // hook, so a hook that drops the layer relies on something else keeping it alive until this
    // returns.
    bool onTouchBegan(Touch* touch) override
    {
        record("began", touch);
        if (onBegan) {
            onBegan();
        }
        return m_claims;
    }
    void onTouchEnded(Touch* touch) override { record("ended", touch); }
    void onTouchesBegan(const std::vector<Touch*>& touches) override
    {
        // One entry per batch, not per finger: only the first touch is logged, so the batch must
        // not be empty.
        record("began", touches.front());
        if (onBegan) {
            onBegan();
        }
    }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { record("ended", touches.front()); }

    std::function<void()> onBegan;
    // Overwritten by began and ended alike, so a test that wants the place of the press must read
    // it before the finger lifts.
    Vec2 lastLocation;

private:
    void record(const char* phase, Touch* touch)
    {
        lastLocation = touch->getLocation();
        g_heard.push_back(m_name + "." + phase);
    }
    std::string m_name;
    bool m_claims = true;
};

class LayerTest : public inputtest::SceneFixture {
protected:
    // The base fixture sets up first; the log is emptied last, so anything heard during that
    // set-up is dropped too.
    void SetUp() override
    {
        SceneFixture::SetUp();
        g_heard.clear();
    }
    TouchDispatcher* dispatcher() { return TouchDispatcher::getInstance(); }
};

TEST_F(LayerTest, IsWindowSizedAndPlacedByItsLowerLeftCorner)
{
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    layer->setPosition({10, 20});
    layer->setContentSize({100, 50});
    // The position is the corner itself: were it the centre, the box would start at (-40, -5)
    // instead of (10, 20).
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 100, 50));
    EXPECT_FALSE(layer->isTouchEnabled());
}

TEST_F(LayerTest, RegisteredOnlyWhileRunningAndEnabledInTheChosenMode)
{
    auto layer = RecordingLayer::create("l", TouchMode::AllAtOnce);
    // The layer is a delegate of both kinds, and each mode registers it under its own kind. The
    // casts pick which registration is asked about.
    auto* asStandard = static_cast<StandardTouchDelegate*>(layer.get());
    auto* asTargeted = static_cast<TargetedTouchDelegate*>(layer.get());
    EXPECT_FALSE(dispatcher()->isRegistered(asStandard));

    scene->addChild(layer);
    EXPECT_TRUE(dispatcher()->isRegistered(asStandard));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher()->isRegistered(asStandard));
    layer->setTouchMode(TouchMode::OneByOne);
    // Choosing a mode while disabled registers nothing; the new mode counts from the next
    // enabling.
    EXPECT_FALSE(dispatcher()->isRegistered(asTargeted));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher()->isRegistered(asTargeted));
    EXPECT_FALSE(dispatcher()->isRegistered(asStandard));

    inject.tap({5, 5});
    EXPECT_EQ(heard(), "l.began l.ended");

    layer->removeFromParent();
    // Leaving the tree unregisters the layer although its touches are still enabled.
    EXPECT_FALSE(dispatcher()->isRegistered(asTargeted));
    g_heard.clear();
    inject.tap({5, 5});
    EXPECT_EQ(heard(), "");
}

TEST_F(LayerTest, PrioritySwallowingAndDrawOrderDecideWhoHearsAFinger)
{
    auto page = RecordingLayer::create("page", TouchMode::OneByOne);
    auto overlay = RecordingLayer::create("overlay", TouchMode::OneByOne);
    auto field = RecordingLayer::create("field", TouchMode::AllAtOnce);
    page->addChild(overlay);
    scene->addChild(field);
    scene->addChild(page);

    // Equal priorities: the child, drawn over its parent, goes first and swallows.
    inject.tap({5, 5});
    EXPECT_EQ(heard(), "overlay.began overlay.ended");

    g_heard.clear();
    // The overlay still claims the finger but now lets it through to the page. The page swallows
    // it, so the field stays silent.
    overlay->setSwallowsTouches(false);
    inject.tap({5, 5});
    EXPECT_EQ(heard(), "overlay.began page.began overlay.ended page.ended");

    g_heard.clear();
    // Lower numbers go first, so -1 puts the page ahead of its own child in spite of the draw
    // order. With neither swallowing, the finger also reaches the all-at-once field, after both
    // one-by-one layers.
    page->setTouchPriority(-1);
    page->setSwallowsTouches(false);
    inject.tap({5, 5});
    EXPECT_EQ(heard(), "page.began overlay.began field.began page.ended overlay.ended field.ended");
}

TEST_F(LayerTest, LayerRemovedFromTheTreeInsideItsOwnHandler)
{
    auto closing = RecordingLayer::create("closing", TouchMode::AllAtOnce);
    auto other = RecordingLayer::create("other", TouchMode::AllAtOnce);
    Layer* raw = closing.get();
    // Captures a plain pointer: a RefPtr stored in the layer's own hook would make the layer keep
    // itself alive.
    closing->onBegan = [raw] { raw->removeFromParent(); };
    scene->addChild(other);
    scene->addChild(closing);
    closing.reset(); // only the scene keeps it now

    inject.begin(1, {5, 5});
    // The layer added later is on top and hears first. Its removal in mid-dispatch must not cost
    // the other layer this same press; only the later end skips the removed one.
    EXPECT_EQ(heard(), "closing.began other.began");
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    inject.end(1, {5, 5});
    EXPECT_EQ(heard(), "closing.began other.began other.ended");
}

TEST_F(LayerTest, WindowPixelsReachHandlersAsDesignPoints)
{
    struct Case {
        Size frame;
        TouchPoint pixels;
        Vec2 design;
    };
    // Pixels count down from the top, design points up from the bottom. In a 640 by 960 frame two
    // pixels make one point, so pixel (320, 480) is (160, 240) and pixel row 0 is design height
    // 480.
    const std::vector<Case> cases = {
        {{640, 960}, {1, 0, 0}, {0, 480}},
        {{640, 960}, {1, 320, 480}, {160, 240}},
        {{640, 960}, {1, 640, 960}, {320, 0}},
        {{640, 1136}, {1, 64, 1136}, {32, 0}},
    };
    auto layer = RecordingLayer::create("l", TouchMode::OneByOne);
    scene->addChild(layer);
    for (const Case& c : cases) {
        Director::getInstance()->setFrameSize(c.frame);
        dispatcher()->handleTouchesBegan({c.pixels});
        EXPECT_FLOAT_EQ(layer->lastLocation.x, c.design.x);
        EXPECT_FLOAT_EQ(layer->lastLocation.y, c.design.y);
        // Ending the finger frees id 1 for the next case. The location is checked before this,
        // since ended would overwrite it.
        dispatcher()->handleTouchesMoved({c.pixels});
        dispatcher()->handleTouchesEnded({c.pixels});
    }
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    dispatcher()->handleTouchesBegan({{3, 10, 10}});
    dispatcher()->handleTouchesCancelled({{3, 10, 10}});
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(LayerTest, ColourLayerDrawsOneFlatQuadOfColourTimesDisplayedOpacity)
{
    struct Case {
        const char* title;
        Color4B color;
        std::uint8_t parentOpacity; // the parent cascades its opacity
        Color4B expected;
    };
    const std::vector<Case> cases = {
        {"dim black", {0, 0, 0, 120}, 255, {0, 0, 0, 120}},
        {"white at alpha 1", {255, 255, 255, 1}, 255, {255, 255, 255, 1}},
        {"opaque colour under a half-faded parent", {10, 20, 30, 255}, 128, {10, 20, 30, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto parent = Node::create();
        // Without the cascade the layer would ignore its parent's opacity, and the third case
        // would draw alpha 255 instead of 128.
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        parent->setPosition({5, 7});
        auto layer = LayerColor::create(c.color, 100, 50);
        ASSERT_TRUE(layer);
        layer->setPosition({10, 20});
        parent->addChild(layer);

        inputtest::RecordingRenderer renderer;
        parent->visit(renderer, AffineTransform::identity());
        // Must stop the test on failure, because the lines below index the first submission.
        ASSERT_EQ(renderer.submissions.size(), 1u);
        EXPECT_EQ(renderer.triangleSubmissions, 0);
        const auto& s = renderer.submissions[0];
        EXPECT_EQ(s.texture, nullptr);
        EXPECT_EQ(s.blend, BlendFunc::straightAlpha());
        ASSERT_EQ(s.quads.size(), 1u);
        const Quad& q = s.quads[0];
        // The parent's (5, 7) plus the layer's (10, 20) gives the corner (15, 27); the 100 by 50
        // size puts the opposite one at (115, 77).
        EXPECT_EQ(q.bl.position, Vec2(15, 27));
        EXPECT_EQ(q.br.position, Vec2(115, 27));
        EXPECT_EQ(q.tl.position, Vec2(15, 77));
        EXPECT_EQ(q.tr.position, Vec2(115, 77));
        for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            // Only alpha takes the opacity. The colour channels stay unmultiplied, as the
            // straight-alpha blend expects.
            EXPECT_EQ(v->color, c.expected);
        }
    }
}

TEST_F(LayerTest, ColourLayerSizeColourAndOpacityChangeAfterCreation)
{
    auto full = LayerColor::create(Color4B(0, 0, 0, 128));
    EXPECT_EQ(full->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(full->getColor(), Color3B::black());
    EXPECT_EQ(full->getOpacity(), 128);

    // A layer made without a colour starts fully clear, so it needs an opacity before it shows.
    auto layer = LayerColor::create();
    EXPECT_EQ(layer->getOpacity(), 0);
    layer->changeWidth(30);
    layer->changeHeight(40);
    EXPECT_EQ(layer->getContentSize(), Size(30, 40));
    layer->changeWidthAndHeight(1000, 1000);
    layer->setColor(Color3B(1, 2, 3));
    layer->setOpacity(153);
    layer->setBlendFunc(BlendFunc::additive());

    inputtest::RecordingRenderer renderer;
    layer->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.submissions.size(), 1u);
    EXPECT_EQ(renderer.triangleSubmissions, 0);
    EXPECT_EQ(renderer.submissions[0].blend, BlendFunc::additive());
    EXPECT_EQ(renderer.submissions[0].quads[0].tr.position, Vec2(1000, 1000));
    // Colour and opacity are set apart and meet in the vertex: (1, 2, 3) with 153.
    EXPECT_EQ(renderer.submissions[0].quads[0].bl.color, Color4B(1, 2, 3, 153));

    layer->setVisible(false);
    inputtest::RecordingRenderer none;
    layer->visit(none, AffineTransform::identity());
    EXPECT_TRUE(none.submissions.empty());
}

} // namespace

TEST_F(LayerTest, AColourLayerThatCannotChangeAPixelSubmitsNothing)
{
    // A quad of no alpha changes nothing under a blend that then adds nothing to what is there;
    // additive and premultiplied blends of black add nothing either.
    struct Case {
        const char* title;
        Color4B color;
        std::uint8_t parentOpacity; // the parent cascades its opacity
        BlendFunc blend;
        bool submitted;
    };
    const BlendFunc premultiplied = BlendFunc::premultiplied();
    // The blend decides, not alpha alone. Premultiplied adds the source colour unscaled, so red at
    // alpha 0 still brightens the picture while black does not; replace overwrites what is there
    // even with clear black.
    const std::vector<Case> cases = {
        {"white at alpha 0", {255, 255, 255, 0}, 255, BlendFunc::straightAlpha(), false},
        {"black at alpha 0", {0, 0, 0, 0}, 255, BlendFunc::straightAlpha(), false},
        {"opaque under a parent faded out", {10, 20, 30, 255}, 0, BlendFunc::straightAlpha(), false},
        {"alpha 0, additive", {255, 0, 0, 0}, 255, BlendFunc::additive(), false},
        {"black alpha 0, premultiplied", {0, 0, 0, 0}, 255, premultiplied, false},
        {"red alpha 0, premultiplied (adds red)", {255, 0, 0, 0}, 255, premultiplied, true},
        {"alpha 0, source replaces", {0, 0, 0, 0}, 255, BlendFunc::replace(), true},
        {"alpha 1", {0, 0, 0, 1}, 255, BlendFunc::straightAlpha(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto parent = Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        auto layer = LayerColor::create(c.color, 100, 50);
        ASSERT_TRUE(layer);
        layer->setBlendFunc(c.blend);
        parent->addChild(layer);
        inputtest::RecordingRenderer renderer;
        parent->visit(renderer, AffineTransform::identity());
        EXPECT_EQ(renderer.submissions.size(), c.submitted ? 1u : 0u);

        // A renderer that asks for every quad gets this one too.
        inputtest::RecordingRenderer everything;
        // The same tree is drawn again into a new recorder, so the count starts from zero and must
        // be one for every case, including those left out above.
        everything.setLeavesOutInvisible(false);
        parent->visit(everything, AffineTransform::identity());
        EXPECT_EQ(everything.submissions.size(), 1u);
    }
}

TEST_F(LayerTest, ALayerThatClosesTheBackdropSaysSoAfterItsOwnDrawBeforeItsChildren)
{
    struct Marking : inputtest::RecordingRenderer {
        void closeBackdrop() override { closedAfter = submissions.size(); }
        // Holds how many submissions came before the call. SIZE_MAX stands for "never called",
        // since 0 would be a real answer: a backdrop closed before anything was drawn.
        std::size_t closedAfter = SIZE_MAX;
    };
    auto root = Node::create();
    auto under = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    auto dim = LayerColor::create(Color4B(0, 0, 0, 128), 10, 10);
    auto over = LayerColor::create(Color4B(0, 0, 255, 255), 5, 5);
    dim->setClosesBackdrop(true);
    dim->addChild(over);
    root->addChild(under);
    root->addChild(dim);
    Marking renderer;
    root->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.submissions.size(), 3u);
    // The order is red, dim, close, blue: two submissions at the call, three at the end.
    EXPECT_EQ(renderer.closedAfter, 2u) << "the red layer and the dim are the backdrop, the blue one is not";

    dim->setVisible(false);
    Marking hidden;
    root->visit(hidden, AffineTransform::identity());
    EXPECT_EQ(hidden.closedAfter, SIZE_MAX) << "a hidden dim covers nothing";
}
