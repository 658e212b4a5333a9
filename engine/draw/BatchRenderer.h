// The CPU half of drawing: turns what the scene graph submits into a list of draw commands, one
// per run of consecutive submissions that share a texture, a blend mode and a clip rectangle.
// Nothing here touches GL, so batching can be tested and measured without a context; the GL
// renderer derives from it and executes the commands.
//
// Vertex colours multiply the texel as they are: whoever submits a premultiplied picture also
// premultiplies its colour by its opacity (as sprites do), so the picture fades correctly.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct DrawCommand {
    enum class Kind : std::uint8_t { Quads, Triangles };

    Kind kind = Kind::Quads;
    // Null: flat colour.
    RefPtr<Texture2D> texture;
    BlendFunc blend = BlendFunc::premultiplied();
    bool clipped = false;
    // World rectangle everything of the command is clipped to (when `clipped`).
    Rect clipRect;
    // The command's vertices are vertices[firstVertex, firstVertex + vertexCount).
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    // Triangles only: indices[firstIndex, firstIndex + indexCount), relative to firstVertex.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Which clip state the command was recorded under (joins only within one).
    std::uint32_t clipSerial = 0;

    std::uint32_t getQuadCount() const { return kind == Kind::Quads ? vertexCount / 4 : 0; }
};

class BatchRenderer : public Renderer {
public:
    // One command never spans more vertices than 16-bit indices can reach.
    static constexpr std::uint32_t kMaxVerticesPerCommand = 65536;

    BatchRenderer();

    void submitQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, std::size_t count) override;
    // Refused (logged) when an index is out of range or `vertexCount` exceeds one command.
    void submitTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, std::size_t vertexCount,
                         const std::uint16_t* indices, std::size_t indexCount) override;
    void pushClip(const Rect& worldRect) override;
    // An unmatched pop is ignored (logged).
    void popClip() override;

    // What was recorded since the last `discardCommands()`.
    const std::vector<DrawCommand>& getCommands() const { return m_commands; }
    std::span<const Vertex> getVertices() const { return {m_vertices.data(), m_vertexCount}; }
    const std::vector<std::uint16_t>& getIndices() const { return m_indices; }
    std::size_t getClipDepth() const { return m_clipStack.size(); }
    // Forgets the recorded commands; the clip stack stays as it is.
    void discardCommands();

    // Whether a command lies wholly outside a target spanning `worldSize` points from the origin
    // (a size of 0 spans one point, as the GL renderer's projection does), or outside its clip, so
    // that no pixel centre is inside any of its triangles. Its vertices' bounding box decides.
    static bool coversNoPixel(const DrawCommand& command, std::span<const Vertex> vertices, Size worldSize);
    // The area, in world points squared, that a command's quads or triangles cover inside a
    // target spanning `worldSize` from the origin and inside the command's clip: what the GPU is
    // asked to shade, overlaps counted as often as they are drawn. Times the pixels per square
    // point it is the fragments of the command. With `opaqueArea`, the part of it that hides what
    // is under it is also answered there: flat colour at full alpha, and anything that replaces.
    static double coveredArea(const DrawCommand& command, std::span<const Vertex> vertices,
                              std::span<const std::uint16_t> indices, Size worldSize,
                              double* opaqueArea = nullptr);

protected:
    // The clip in force: the intersection of every pushed rectangle.
    bool isClipping() const { return !m_clipStack.empty(); }
    const Rect& currentClip() const { return m_clipStack.back(); }
    // Ends the current run so the next submission starts a new command.
    void breakBatch()
    {
        closeQuadRoom();
        ++m_clipSerial;
    }
    // Saves and clears the clip stack (drawing into another target), and puts it back.
    std::vector<Rect> takeClipStack();
    void restoreClipStack(std::vector<Rect> stack);

    // Once this many vertices are pending after a submission, `onPendingFull()` is called (a GL
    // renderer draws them at once, so a software rasteriser can work while the scene is still
    // being visited). 0, the default, never calls it.
    void setPendingVertexLimit(std::size_t vertices)
    {
        closeQuadRoom();
        m_pendingLimit = vertices == 0 ? SIZE_MAX : vertices;
    }
    virtual void onPendingFull() {}

protected:
    Vertex* appendQuadSlowly(Texture2D* texture, BlendFunc blend) override;

private:
    DrawCommand& startCommand(DrawCommand::Kind kind, Texture2D* texture, BlendFunc blend);
    // Room for `more` vertices after the pending ones.
    void reserveVertices(std::size_t more);
    void submitQuadsSlowly(Texture2D* texture, BlendFunc blend, const Quad* quads, std::size_t count);

    std::vector<DrawCommand> m_commands;
    // Storage; the first m_vertexCount are the pending vertices (the rest is room to grow).
    std::vector<Vertex> m_vertices;
    std::size_t m_vertexCount = 0;
    // The quad command a matching quad joins without a look at the command list (null when the
    // last command is not an open quad run), and what it was recorded with.
    DrawCommand* m_openQuads = nullptr;
    Texture2D* m_openTexture = nullptr;
    BlendFunc m_openBlend{};
    std::vector<std::uint16_t> m_indices;
    std::vector<Rect> m_clipStack;
    std::uint32_t m_clipSerial = 0;
    std::size_t m_pendingLimit = SIZE_MAX;
};

} // namespace engine
