// A renderer for the headless tests: it keeps every quad submitted, in order, and counts the
// triangle meshes, so a test reads what a visit of the tree would have drawn.
#pragma once

#include "engine/scene/Renderer.h"

#include <vector>

namespace quilltest {

struct Submission {
    engine::Texture2D* texture = nullptr;
    engine::BlendFunc blend{};
    std::vector<engine::Quad> quads;
};

class RecordingRenderer : public engine::Renderer {
public:
    void submitQuads(engine::Texture2D* texture, engine::BlendFunc blend, const engine::Quad* quads,
                     std::size_t count) override
    {
        submissions.push_back({texture, blend, std::vector<engine::Quad>(quads, quads + count)});
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t) override
    {
        ++triangleSubmissions;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

    // The red channel of each submitted quad's first vertex: ProbeNode draws its id there.
    std::vector<int> drawnIds() const
    {
        std::vector<int> ids;
        for (const Submission& s : submissions) {
            for (const engine::Quad& q : s.quads) {
                ids.push_back(q.bl.color.r);
            }
        }
        return ids;
    }

    std::vector<Submission> submissions;
    int triangleSubmissions = 0;
};

} // namespace quilltest
