/*
 * Feeds quads and triangles to a BatchRenderer and checks the commands, vertices and indices that
 * come out; no picture is drawn. The fixture supplies two textures to tell runs apart, and each
 * test makes its own renderer, so batches do not leak between tests. Submissions go in by direct
 * calls, by writing into room the batch hands out, or by visiting a small node tree. The tests
 * then read back how many quads each command holds and where it starts in the shared vertex
 * buffer. The last test goes one step further and measures how much of a target such commands
 * cover.
 */
#include <algorithm>
// Turning submissions into draw commands: one per run of sprites sharing texture, blend and clip.
#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::BatchRenderer;
using engine::BlendFunc;
using engine::DrawCommand;
using engine::Quad;
using engine::Rect;
using engine::RefPtr;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

namespace {

// Both textures have the same size, so a test that sees two commands knows they were split by the
// texture's identity and not by its dimensions.
class Batching : public drawtest::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the placeholder textures are created on top of
        // whatever it prepares.
        EngineTest::SetUp();
        m_textures = {Texture2D::createPlaceholder(64, 64), Texture2D::createPlaceholder(64, 64)};
    }
    // 'A', 'B': the two textures; '-': flat colour.
    Texture2D* texture(char name) { return name == '-' ? nullptr : m_textures[name == 'A' ? 0 : 1].get(); }

    // Holds the references that keep the textures alive while texture() hands out bare pointers to
    // them.
    std::vector<RefPtr<Texture2D>> m_textures;
};

TEST_F(Batching, ARunSharingTextureAndBlendIsOneCommand)
{
    struct Step {
        char texture;
        bool additive;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::uint32_t> quadsPerCommand;
    };
    // Only neighbours in submission order may join: A, B, A stays at three commands, because
    // merging the two A quads would change what is drawn over what. Flat colour (a null texture)
    // counts as a texture of its own, so it joins itself and splits pictures.
    const Case cases[] = {
        {"same texture", {{'A', false}, {'A', false}, {'A', false}}, {3}},
        {"texture change", {{'A', false}, {'B', false}, {'A', false}}, {1, 1, 1}},
        {"runs", {{'A', false}, {'A', false}, {'B', false}, {'B', false}, {'B', false}}, {2, 3}},
        {"blend change", {{'A', false}, {'A', true}, {'A', true}}, {1, 2}},
        {"flat colour joins flat colour", {{'-', false}, {'-', false}}, {2}},
        {"flat colour between pictures", {{'A', false}, {'-', false}, {'A', false}}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRenderer renderer;
        // Quads are submitted one per call, so any joining seen below happened across calls and
        // not inside one.
        for (const Step& step : c.steps) {
            Quad quad;
            renderer.submitQuads(texture(step.texture),
                                 step.additive ? BlendFunc::additive() : BlendFunc::premultiplied(), &quad,
                                 1);
        }
        std::vector<std::uint32_t> quads;
        // Running sum of the vertex counts: in the "runs" case the first command starts at 0 with
        // 8 vertices, so the second must start at 8 and end at 20, which is five quads of four.
        std::uint32_t nextVertex = 0;
        for (const DrawCommand& command : renderer.getCommands()) {
            quads.push_back(command.getQuadCount());
            EXPECT_EQ(command.firstVertex, nextVertex) << "commands cover the vertices in order";
            nextVertex += command.vertexCount;
        }
        EXPECT_EQ(quads, c.quadsPerCommand);
        EXPECT_EQ(renderer.getVertices().size(), c.steps.size() * 4);
    }
}

// Appends one quad the way a sprite does: into the room the batch hands out, else submitted.
void appendOrSubmit(BatchRenderer& batch, Texture2D* texture, float marker)
{
    engine::Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        // The marker in x tells which quad a vertex belongs to, and y tells which corner, so a
        // misplaced vertex shows up in the buffer.
        corners[i].position = Vec2(marker, static_cast<float>(i));
    }
    // A null result means there is no room to write in place, and the quad takes the ordinary path
    // below. The room is filled at once and the pointer is not kept, because a later quad can make
    // the buffer grow.
    if (engine::Vertex* room = batch.appendQuad(texture, BlendFunc::premultiplied())) {
        std::copy(corners, corners + 4, room);
        return;
    }
    Quad quad{corners[0], corners[1], corners[2], corners[3]};
    batch.submitQuads(texture, BlendFunc::premultiplied(), &quad, 1);
}

TEST_F(Batching, QuadsWrittenInPlaceMixWithEverySubmission)
{
    // Quads written straight into the batch must land in order and be counted in their run, whatever
    // comes between them: other submissions, clips, a buffer that grows, a discarded frame.
    BatchRenderer batch;
    float marker = 0;
    // One entry per quad in buffer order. Real markers start at 0 and count up, which leaves -1
    // free for a quad whose position is not checked.
    std::vector<float> expected;
    auto quad = [&](char name) {
        appendOrSubmit(batch, texture(name), marker);
        expected.push_back(marker++);
    };
    for (int i = 0; i < 3; ++i) {
        quad('A');
    }
    // Submitted without a marker, so the counter does not advance: the quad after it is number 4
    // in the buffer but carries marker 3.
    Quad other{};
    batch.submitQuads(texture('A'), BlendFunc::premultiplied(), &other, 1);
    expected.push_back(-1);
    quad('A');
    quad('B');
    batch.pushClip(Rect(0, 0, 10, 10));
    quad('B');
    batch.popClip();
    quad('B');
    // The corner values do not matter here; the triangles are there to put three vertices, not a
    // multiple of four, between the quads.
    engine::Vertex fan[3];
    const std::uint16_t indices[3] = {0, 1, 2};
    batch.submitTriangles(texture('B'), BlendFunc::premultiplied(), fan, 3, indices, 3);
    // Far past the first buffer, so room runs out and the buffer grows.
    for (int i = 0; i < 3000; ++i) {
        quad('B');
    }

    std::vector<std::uint32_t> quadsPerCommand;
    for (const DrawCommand& command : batch.getCommands()) {
        quadsPerCommand.push_back(command.getQuadCount());
    }
    // Three A quads, the submitted one and one more A make 5. The B quads before, inside and after
    // the clip are 1 each, as the clip changes between them. The triangle command counts 0 quads,
    // and the 3000 after it stay one run even though the buffer grows on the way.
    EXPECT_EQ(quadsPerCommand, (std::vector<std::uint32_t>{5, 1, 1, 1, 0, 3000}));
    auto vertices = batch.getVertices();
    // 3008 quads of four vertices plus the three of the triangles: 12035.
    ASSERT_EQ(vertices.size(), expected.size() * 4 + 3);
    std::size_t v = 0;
    for (std::size_t q = 0; q < expected.size(); ++q, v += 4) {
        // Eight quads precede the triangles (3 + 1 + 1 + 1 + 1 + 1), so from the ninth on every
        // quad starts three vertices later.
        if (q == 8) {
            v += 3; // the triangles
        }
        // The skipped quad still takes its four vertices: continue runs the loop's own step, so v
        // stays aligned with q.
        if (expected[q] < 0) {
            continue;
        }
        ASSERT_EQ(vertices[v].position, Vec2(expected[q], 0)) << "quad " << q;
        ASSERT_EQ(vertices[v + 3].position, Vec2(expected[q], 3)) << "quad " << q;
    }

    // The new quad shares its texture and blend with the 3000 discarded ones. It must open a fresh
    // command at vertex 0 and not be counted onto the old run.
    batch.discardCommands();
    appendOrSubmit(batch, texture('B'), 7);
    ASSERT_EQ(batch.getCommands().size(), 1u);
    EXPECT_EQ(batch.getCommands()[0].getQuadCount(), 1u);
    EXPECT_EQ(batch.getVertices()[0].position, Vec2(7, 0));
}

TEST_F(Batching, TheSceneGraphIsBatchedInZOrder)
{
    // Added in the order A(z 0), A(z 2), B(z 1): drawn A, B, A, so three commands, and the quads
    // come in z-order whatever the order of arrival.
    RefPtr<engine::Node> root = engine::Node::create();
    struct Child {
        char texture;
        int z;
        float x;
    };
    // x × 10 is the sprite's position and x is also its expected rank once sorted by z. The fourth
    // child, at z −1, arrives last but must be drawn first, where it joins the A sprite at z 0.
    const Child children[] = {{'A', 0, 1}, {'A', 2, 3}, {'B', 1, 2}, {'A', -1, 0}};
    for (const Child& child : children) {
        RefPtr<Sprite> sprite =
            Sprite::createWithTexture(m_textures[child.texture == 'A' ? 0 : 1], Rect(0, 0, 2, 2));
        ASSERT_TRUE(sprite);
        sprite->setPosition(child.x * 10, 0);
        root->addChild(sprite, child.z);
    }
    BatchRenderer renderer;
    root->visit(renderer, engine::AffineTransform::identity());

    ASSERT_EQ(renderer.getCommands().size(), 3u);
    EXPECT_EQ(renderer.getCommands()[0].texture.get(), m_textures[0].get());
    EXPECT_EQ(renderer.getCommands()[0].getQuadCount(), 2u); // z −1 and z 0
    EXPECT_EQ(renderer.getCommands()[1].texture.get(), m_textures[1].get());
    EXPECT_EQ(renderer.getCommands()[2].texture.get(), m_textures[0].get());
    std::vector<float> order;
    for (std::size_t v = 0; v < renderer.getVertices().size(); v += 4) {
        // Sprites are 2 wide, so a quad's first vertex lies 1 left of the centre: the B sprite at
        // 20 has it at 19, and (19 + 1) / 10 gives 2.
        order.push_back((renderer.getVertices()[v].position.x + 1) / 10); // sprite centre x ÷ 10
    }
    EXPECT_EQ(order, (std::vector<float>{0, 1, 2, 3}));

    // A hidden sprite draws nothing and does not split the run around it.
    root->getChildren()[2]->setVisible(false); // the B sprite (z 1 sorts it third)
    // Without this the second visit would add to the commands of the first. With B hidden, the
    // three A sprites become neighbours and form one run.
    renderer.discardCommands();
    root->visit(renderer, engine::AffineTransform::identity());
    ASSERT_EQ(renderer.getCommands().size(), 1u);
    EXPECT_EQ(renderer.getCommands()[0].getQuadCount(), 3u);
}

TEST_F(Batching, ClipsSplitRunsAndNestAsIntersections)
{
    BatchRenderer renderer;
    Quad quad;
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.pushClip(Rect(0, 0, 100, 50));
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.pushClip(Rect(80, 40, -40, 30)); // negative sizes: the rectangle (40, 40)–(80, 70)
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.pushClip(Rect(500, 500, 10, 10)); // nothing in common: clips everything away
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.popClip();
    renderer.popClip();
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.popClip();
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    {
        quilltest::LogCapture log;
        renderer.popClip();
        EXPECT_EQ(log.count(), 1u) << "an unmatched pop is reported";
    }
    // Joins the quad before the unmatched pop, which shows that the pop changed no clip state and
    // did not split the run.
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);

    struct Expected {
        bool clipped;
        Rect clip;
        std::uint32_t quads;
    };
    // Third row: the inner clip spans x 40–80 and y 40–70, and the outer one ends at y 50, leaving
    // 40 × 10. The fourth row has no overlap and ends at size zero, yet its quad still has a
    // command. The last row holds the quads on both sides of the unmatched pop.
    const Expected expected[] = {
        {false, Rect(), 1},
        {true, Rect(0, 0, 100, 50), 1},
        {true, Rect(40, 40, 40, 10), 2},
        {true, Rect(500, 500, 0, 0), 1},
        {true, Rect(0, 0, 100, 50), 1},
        {false, Rect(), 2},
    };
    const auto& commands = renderer.getCommands();
    ASSERT_EQ(commands.size(), std::size(expected));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].clipped, expected[i].clipped);
        if (expected[i].clipped) {
            EXPECT_EQ(commands[i].clipRect.size, expected[i].clip.size);
            // An empty clip has no meaningful origin, so only its size is checked.
            if (expected[i].clip.size.width > 0) {
                EXPECT_EQ(commands[i].clipRect.origin, expected[i].clip.origin);
            }
        }
        EXPECT_EQ(commands[i].getQuadCount(), expected[i].quads);
    }
    // The unmatched pop must not take the depth below zero.
    EXPECT_EQ(renderer.getClipDepth(), 0u);
}

TEST_F(Batching, TrianglesJoinWithRebasedIndicesAndBadOnesAreRefused)
{
    BatchRenderer renderer;
    engine::Vertex fan[4];
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    renderer.submitTriangles(texture('A'), BlendFunc::premultiplied(), fan, 4, indices, 6);
    renderer.submitTriangles(texture('A'), BlendFunc::premultiplied(), fan, 3, indices, 3);
    ASSERT_EQ(renderer.getCommands().size(), 1u);
    EXPECT_EQ(renderer.getCommands()[0].kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(renderer.getCommands()[0].indexCount, 9u);
    // The first batch brought four vertices, so the second one's 0, 1, 2 are stored as 4, 5, 6.
    EXPECT_EQ(renderer.getIndices(), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));

    // Quads after triangles start their own command; triangles after quads too.
    Quad quad;
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), &quad, 1);
    renderer.submitTriangles(texture('A'), BlendFunc::premultiplied(), fan, 3, indices, 3);
    ASSERT_EQ(renderer.getCommands().size(), 3u);
    EXPECT_EQ(renderer.getCommands()[2].firstIndex, 9u);
    EXPECT_EQ(renderer.getIndices().back(), 2u) << "indices are relative to their command's first vertex";

    // Index 3 points past the three vertices passed with it.
    const std::uint16_t outOfRange[] = {0, 1, 3};
    // Two indices do not make a whole triangle.
    const std::uint16_t notTriangles[] = {0, 1};
    quilltest::LogCapture log;
    renderer.submitTriangles(texture('A'), BlendFunc::premultiplied(), fan, 3, outOfRange, 3);
    renderer.submitTriangles(texture('A'), BlendFunc::premultiplied(), fan, 3, notTriangles, 2);
    EXPECT_EQ(log.count(), 2u);
    // A refused call logs once and leaves nothing behind: still three commands, and 9 + 3 indices.
    EXPECT_EQ(renderer.getCommands().size(), 3u);
    EXPECT_EQ(renderer.getIndices().size(), 12u);
}

TEST_F(Batching, AHugeRunIsSplitWhereSixteenBitIndicesEnd)
{
    const std::size_t perCommand = BatchRenderer::kMaxVerticesPerCommand / 4;
    std::vector<Quad> quads(perCommand + 100);
    BatchRenderer renderer;
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), quads.data(), perCommand - 1);
    // The first command has room for one more quad, so this single call is divided: 1 quad fills
    // it and the other 100 open the next command.
    renderer.submitQuads(texture('A'), BlendFunc::premultiplied(), quads.data(), 101);
    ASSERT_EQ(renderer.getCommands().size(), 2u);
    EXPECT_EQ(renderer.getCommands()[0].getQuadCount(), perCommand);
    EXPECT_EQ(renderer.getCommands()[1].getQuadCount(), 100u);
    EXPECT_EQ(renderer.getCommands()[1].firstVertex, BatchRenderer::kMaxVerticesPerCommand);
}

} // namespace

TEST_F(Batching, TheCoveredAreaIsWhatLiesInsideTheTargetAndTheClip)
{
    // A 32 × 48-point target. Each case submits one quad (corners bl, br, tl, tr) or a triangle.
    struct Case {
        const char* title;
        Vec2 bl, br, tl, tr;
        bool clipped;
        Rect clip;
        double area;
    };
    // Areas follow from the overlap. "Half beyond the right edge" spans x 22–42 on a target 32
    // wide, leaving 10 × 10. "Cut by its clip" keeps 10–20 on both axes, again 100. The turned
    // squares use 10 / √2 ≈ 7.071 as the distance from centre to corner.
    const Case cases[] = {
        {"the whole target", {0, 0}, {32, 0}, {0, 48}, {32, 48}, false, Rect(), 32.0 * 48},
        {"inside", {2, 3}, {12, 3}, {2, 8}, {12, 8}, false, Rect(), 50},
        {"half beyond the right edge", {22, 0}, {42, 0}, {22, 10}, {42, 10}, false, Rect(), 100},
        {"beyond every edge", {-10, -10}, {50, -10}, {-10, 60}, {50, 60}, false, Rect(), 32.0 * 48},
        {"wholly outside", {40, 0}, {50, 0}, {40, 10}, {50, 10}, false, Rect(), 0},
        {"cut by its clip", {0, 0}, {20, 0}, {0, 20}, {20, 20}, true, Rect(10, 10, 30, 30), 100},
        {"outside its clip", {0, 0}, {5, 0}, {0, 5}, {5, 5}, true, Rect(10, 10, 5, 5), 0},
        // A 10 × 10 square turned 45° about (16, 24): all of it inside.
        {"turned",
         {16, 24 - 7.0710678f},
         {23.0710678f, 24},
         {8.9289322f, 24},
         {16, 24 + 7.0710678f},
         false,
         Rect(),
         100},
        // The same square at the left edge: the half left of x = 0 is cut off.
        {"turned across an edge",
         {0, 24 - 7.0710678f},
         {7.0710678f, 24},
         {-7.0710678f, 24},
         {0, 24 + 7.0710678f},
         false,
         Rect(),
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        BatchRenderer renderer;
        if (c.clipped) {
            renderer.pushClip(c.clip);
        }
        Quad quad;
        quad.bl.position = c.bl;
        quad.br.position = c.br;
        quad.tl.position = c.tl;
        quad.tr.position = c.tr;
        renderer.submitQuads(nullptr, BlendFunc::premultiplied(), &quad, 1);
        // A quad wholly outside the target or its clip still gets a command; it is the area that
        // comes out as 0.
        ASSERT_EQ(renderer.getCommands().size(), 1u);
        const std::span<const std::uint16_t> indices(renderer.getIndices().data(),
                                                     renderer.getIndices().size());
        // The tolerance absorbs the rounding of the turned squares' corners.
        EXPECT_NEAR(BatchRenderer::coveredArea(renderer.getCommands()[0], renderer.getVertices(), indices,
                                               engine::Size(32, 48)),
                    c.area, 1e-3);
    }

    // Two quads of one run add up (overlaps count twice: both are shaded); a triangle is half its box.
    BatchRenderer renderer;
    Quad quads[2];
    for (Quad& q : quads) {
        q.bl.position = Vec2(0, 0);
        q.br.position = Vec2(10, 0);
        q.tl.position = Vec2(0, 10);
        q.tr.position = Vec2(10, 10);
    }
    renderer.submitQuads(nullptr, BlendFunc::premultiplied(), quads, 2);
    engine::Vertex triangle[3];
    triangle[0].position = Vec2(0, 0);
    triangle[1].position = Vec2(8, 0);
    triangle[2].position = Vec2(0, 8);
    // Indices count from the command's own first vertex, which is 8 here, after the two quads.
    // Read from the start of the buffer, they would pick three corners of the first quad and give
    // 50 instead of 32.
    const std::uint16_t order[3] = {0, 1, 2};
    renderer.submitTriangles(nullptr, BlendFunc::premultiplied(), triangle, 3, order, 3);
    const auto& commands = renderer.getCommands();
    ASSERT_EQ(commands.size(), 2u);
    const std::span<const std::uint16_t> indices(renderer.getIndices().data(), renderer.getIndices().size());
    EXPECT_NEAR(
        BatchRenderer::coveredArea(commands[0], renderer.getVertices(), indices, engine::Size(32, 48)), 200,
        1e-3);
    EXPECT_NEAR(
        BatchRenderer::coveredArea(commands[1], renderer.getVertices(), indices, engine::Size(32, 48)), 32,
        1e-3);
}
