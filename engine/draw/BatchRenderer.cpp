/*
 * Records quads and triangles into one growing vertex buffer and a list of commands that each
 * cover a contiguous range of it. A submission joins the last command when kind, texture, blend
 * and clip serial match and the vertex limit allows it; otherwise startCommand opens a new one.
 * Clip changes raise the serial, which ends the run. Quads can also be written straight into room
 * lent by appendQuadSlowly, so methods that read or change the recording state call closeQuadRoom
 * first. The two static functions at the end measure finished commands without changing them.
 */
#include "engine/draw/BatchRenderer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rectangles that do not meet give a size of zero, never a negative one: x spans 0 to 10 and 20 to
// 30 give minX 20, maxX 10 and width 0.
Rect intersection(const Rect& a, const Rect& b)
{
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, std::max(maxX - minX, 0.0f), std::max(maxY - minY, 0.0f));
}

// This storage order, bottom-left, bottom-right, top-left, top-right, is what coveredArea relies
// on when it walks round a quad.
inline void copyQuad(const Quad& quad, Vertex* out)
{
    out[0] = quad.bl;
    out[1] = quad.br;
    out[2] = quad.tl;
    out[3] = quad.tr;
}

// A rectangle with a negative size covers the same area as its mirror with a positive one.
Rect normalized(const Rect& r)
{
    Rect result = r;
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

// The area of a convex polygon cut to an axis-aligned box (Sutherland–Hodgman, one side at a time).
double clippedPolygonArea(const Vec2* corners, int count, float minX, float minY, float maxX, float maxY)
{
    // A quad or triangle gains at most one corner per side.
    constexpr int kMaxCorners = 8;
    Vec2 polygon[kMaxCorners];
    Vec2 next[kMaxCorners];
    int size = count;
    std::copy_n(corners, count, polygon);
    // Side k keeps the points p with sign * (p[axis] - bound) >= 0.
    const int axes[4] = {0, 0, 1, 1};
    const float bounds[4] = {minX, maxX, minY, maxY};
    const float signs[4] = {1, -1, 1, -1};
    for (int side = 0; side < 4 && size > 0; ++side) {
        auto inside = [&](const Vec2& p) {
            float value = axes[side] == 0 ? p.x : p.y;
            return signs[side] * (value - bounds[side]) >= 0;
        };
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            const Vec2& a = polygon[i];
            const Vec2& b = polygon[(i + 1) % size];
            bool aIn = inside(a);
            bool bIn = inside(b);
            if (aIn) {
                next[kept++] = a;
            }
            // The edge crosses the bound, so the crossing point becomes a corner. Because one end
            // is inside and the other is not, av and bv differ and the division is defined. From x
            // = -2 to x = 2 with the bound at 0, t is 2 / 4 = 0.5.
            if (aIn != bIn && kept < kMaxCorners) {
                float av = axes[side] == 0 ? a.x : a.y;
                float bv = axes[side] == 0 ? b.x : b.y;
                float t = (bounds[side] - av) / (bv - av);
                next[kept++] = Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            }
        }
        size = kept;
        std::copy_n(next, size, polygon);
    }
    double twice = 0;
    for (int i = 0; i < size; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % size];
        // The shoelace sum gives twice the signed area; the sign depends on the winding, hence the
        // absolute value below. A square from -2 to 2 cut to a box from 0 to 10 leaves 2 by 2, so
        // the sum is 8 in size and the area 4. A polygon cut away entirely sums to 0.
        twice += static_cast<double>(a.x) * static_cast<double>(b.y) -
                 static_cast<double>(b.x) * static_cast<double>(a.y);
    }
    return std::abs(twice) / 2;
}

} // namespace

BatchRenderer::BatchRenderer()
{
    // Resized, not reserved: the vector's size is the room available, and m_vertexCount says how
    // much of it is in use.
    m_vertices.resize(4096);
    m_commands.reserve(64);
}

void BatchRenderer::reserveVertices(std::size_t more)
{
    closeQuadRoom();
    // At least doubles, so repeated small submissions rarely copy the buffer: 4000 pending plus
    // 200 more in 4096 grows to 8192. Growing moves the storage, so take pointers into m_vertices
    // after this call.
    if (m_vertexCount + more > m_vertices.size()) {
        m_vertices.resize(std::max(m_vertices.size() * 2, m_vertexCount + more));
    }
}

DrawCommand& BatchRenderer::startCommand(DrawCommand::Kind kind, Texture2D* texture, BlendFunc blend)
{
    closeQuadRoom();
    // Adding a command may move the earlier ones, so m_openQuads is set again below, to the new
    // command or to null. The command retains the texture; m_openTexture is a plain copy for quick
    // comparison and means something only while m_openQuads is set.
    DrawCommand& command = m_commands.emplace_back();
    command.kind = kind;
    command.texture = texture;
    command.blend = blend;
    command.clipped = isClipping();
    if (command.clipped) {
        command.clipRect = currentClip();
    }
    command.firstVertex = static_cast<std::uint32_t>(m_vertexCount);
    command.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    command.clipSerial = m_clipSerial;
    m_openQuads = kind == DrawCommand::Kind::Quads ? &command : nullptr;
    m_openTexture = texture;
    m_openBlend = blend;
    return command;
}

void BatchRenderer::submitQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, std::size_t count)
{
    closeQuadRoom();
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is four packed vertices");
    // The common case, one sprite joining the run before it, touches nothing but the copy.
    DrawCommand* open = m_openQuads;
    // Quad runs grow four vertices at a time and the limit is a multiple of four, so a count below
    // the limit leaves room for a whole quad. The last test keeps this path from resizing the
    // buffer.
    if (count == 1 && open && texture == m_openTexture && blend == m_openBlend &&
        open->clipSerial == m_clipSerial && open->vertexCount < kMaxVerticesPerCommand &&
        m_vertexCount + 4 <= m_vertices.size()) {
        copyQuad(*quads, &m_vertices[m_vertexCount]);
        m_vertexCount += 4;
        open->vertexCount += 4;
        if (m_vertexCount >= m_pendingLimit) {
            onPendingFull();
        }
        return;
    }
    submitQuadsSlowly(texture, blend, quads, count);
}

// Answers where to write one quad, already counted as part of the open run, or null with nothing
// counted when no run matches or the buffer or run is full. It never starts a command or grows the
// buffer.
Vertex* BatchRenderer::appendQuadSlowly(Texture2D* texture, BlendFunc blend)
{
    closeQuadRoom();
    // The quads handed out before are filled by now, so a streaming draw may take them.
    if (m_vertexCount >= m_pendingLimit) {
        onPendingFull();
    }
    // Read only after onPendingFull, since an override may discard the commands and leave an
    // earlier copy dangling.
    DrawCommand* open = m_openQuads;
    if (!open || texture != m_openTexture || !(blend == m_openBlend) || open->clipSerial != m_clipSerial) {
        return nullptr;
    }
    // Room up to the end of the buffer, the run's limit and the streaming limit, whichever is first.
    std::size_t end = m_vertices.size();
    end = std::min<std::size_t>(end, m_vertexCount + (kMaxVerticesPerCommand - open->vertexCount));
    // The + 4 lets one quad through even when the streaming limit is nearer than that. With 100
    // vertices pending in the run, a limit of 120 and a buffer of 4096, end is 120 and quads is 5:
    // one is answered now and four are lent as room.
    end = std::min(end, std::max(m_pendingLimit, m_vertexCount + 4));
    std::size_t quads = end > m_vertexCount ? (end - m_vertexCount) / 4 : 0;
    if (quads == 0) {
        return nullptr;
    }
    Vertex* out = &m_vertices[m_vertexCount];
    m_vertexCount += 4;
    open->vertexCount += 4;
    if (quads > 1) {
        // Lends pointers into both m_vertices and the open command, so the room must be closed
        // before either vector can move or be cleared.
        openQuadRoom(texture, blend, out + 4, out + 4 * quads, &open->vertexCount, &m_vertexCount);
    }
    return out;
}

void BatchRenderer::submitQuadsSlowly(Texture2D* texture, BlendFunc blend, const Quad* quads,
                                      std::size_t count)
{
    while (count > 0) {
        DrawCommand* command = m_openQuads;
        if (!command || m_openTexture != texture || !(m_openBlend == blend) ||
            command->clipSerial != m_clipSerial || command->vertexCount == kMaxVerticesPerCommand) {
            command = &startCommand(DrawCommand::Kind::Quads, texture, blend);
        }
        std::size_t room = (kMaxVerticesPerCommand - command->vertexCount) / 4;
        // Fills the current command and leaves the rest for the next turn of the loop. With no run
        // to join, 20000 quads become one command of 16384 (65536 vertices) and one of 3616.
        std::size_t taken = std::min(room, count);
        reserveVertices(taken * 4);
        Vertex* out = &m_vertices[m_vertexCount];
        for (std::size_t i = 0; i < taken; ++i) {
            copyQuad(quads[i], out + 4 * i);
        }
        m_vertexCount += taken * 4;
        command->vertexCount += static_cast<std::uint32_t>(taken * 4);
        quads += taken;
        count -= taken;
    }
    if (m_vertexCount >= m_pendingLimit) {
        onPendingFull();
    }
}

void BatchRenderer::submitTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices,
                                    std::size_t vertexCount, const std::uint16_t* indices,
                                    std::size_t indexCount)
{
    closeQuadRoom();
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    if (vertexCount > kMaxVerticesPerCommand || indexCount % 3 != 0) {
        logError("Renderer: refusing %zu triangle vertices with %zu indices", vertexCount, indexCount);
        return;
    }
    // Checks the whole list before recording anything, so a refused submission leaves no
    // half-written command.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logError("Renderer: triangle index %u is outside %zu vertices", indices[i], vertexCount);
            return;
        }
    }
    DrawCommand* command = m_commands.empty() ? nullptr : &m_commands.back();
    if (!command || command->kind != DrawCommand::Kind::Triangles || command->texture.get() != texture ||
        !(command->blend == blend) || command->clipSerial != m_clipSerial ||
        command->vertexCount + vertexCount > kMaxVerticesPerCommand) {
        command = &startCommand(DrawCommand::Kind::Triangles, texture, blend);
    }
    // Indices count from the command's first vertex, so a joining mesh is shifted by the vertices
    // already there: after 6 vertices, index 2 becomes 8. The join test keeps the total within
    // 65536, so the shifted indices still fit 16 bits.
    auto base = static_cast<std::uint16_t>(command->vertexCount);
    reserveVertices(vertexCount);
    std::copy_n(vertices, vertexCount, &m_vertices[m_vertexCount]);
    m_vertexCount += vertexCount;
    for (std::size_t i = 0; i < indexCount; ++i) {
        m_indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
    command->vertexCount += static_cast<std::uint32_t>(vertexCount);
    command->indexCount += static_cast<std::uint32_t>(indexCount);
    if (m_vertexCount >= m_pendingLimit) {
        onPendingFull();
    }
}

void BatchRenderer::pushClip(const Rect& worldRect)
{
    closeQuadRoom();
    Rect rect = normalized(worldRect);
    // Each entry is stored already cut to the one below it, so the top alone is the clip in force
    // and a pop needs no recalculation.
    if (isClipping()) {
        rect = intersection(currentClip(), rect);
    }
    m_clipStack.push_back(rect);
    breakBatch();
}

void BatchRenderer::popClip()
{
    closeQuadRoom();
    if (m_clipStack.empty()) {
        logWarning("Renderer: popClip without a matching pushClip");
        return;
    }
    m_clipStack.pop_back();
    breakBatch();
}

void BatchRenderer::discardCommands()
{
    closeQuadRoom();
    m_commands.clear();
    m_vertexCount = 0;
    m_indices.clear();
    // It pointed into the list just cleared; null makes the next quad start a new command at
    // vertex 0.
    m_openQuads = nullptr;
}

std::vector<Rect> BatchRenderer::takeClipStack()
{
    closeQuadRoom();
    std::vector<Rect> stack = std::move(m_clipStack);
    // A moved-from vector has no guaranteed contents, and isClipping depends on this one being
    // empty.
    m_clipStack.clear();
    breakBatch();
    return stack;
}

void BatchRenderer::restoreClipStack(std::vector<Rect> stack)
{
    closeQuadRoom();
    m_clipStack = std::move(stack);
    breakBatch();
}

// Errs towards false: a slanted shape may miss the target although its bounding box overlaps it.
// Merely touching an edge counts as outside, so a quad from x = 100 to 120 covers nothing in a
// world 100 wide.
bool BatchRenderer::coversNoPixel(const DrawCommand& command, std::span<const Vertex> vertices,
                                  Size worldSize)
{
    if (command.vertexCount == 0) {
        return true;
    }
    const Vertex* first = vertices.data() + command.firstVertex;
    float minX = first->position.x;
    float maxX = minX;
    float minY = first->position.y;
    float maxY = minY;
    for (const Vertex* vertex = first + 1; vertex != first + command.vertexCount; ++vertex) {
        minX = std::min(minX, vertex->position.x);
        maxX = std::max(maxX, vertex->position.x);
        minY = std::min(minY, vertex->position.y);
        maxY = std::max(maxY, vertex->position.y);
    }
    // The same world extent as the projection (a target of no size spans one point).
    const float width = worldSize.width > 0 ? worldSize.width : 1;
    const float height = worldSize.height > 0 ? worldSize.height : 1;
    if (maxX <= 0 || maxY <= 0 || minX >= width || minY >= height) {
        return true;
    }
    if (command.clipped) {
        const Rect& clip = command.clipRect;
        return maxX <= clip.getMinX() || maxY <= clip.getMinY() || minX >= clip.getMaxX() ||
               minY >= clip.getMaxY();
    }
    return false;
}

double BatchRenderer::coveredArea(const DrawCommand& command, std::span<const Vertex> vertices,
                                  std::span<const std::uint16_t> indices, Size worldSize, double* opaqueArea)
{
    if (opaqueArea) {
        *opaqueArea = 0;
    }
    float minX = 0;
    float minY = 0;
    float maxX = worldSize.width > 0 ? worldSize.width : 1;
    float maxY = worldSize.height > 0 ? worldSize.height : 1;
    if (command.clipped) {
        minX = std::max(minX, command.clipRect.getMinX());
        minY = std::max(minY, command.clipRect.getMinY());
        maxX = std::min(maxX, command.clipRect.getMaxX());
        maxY = std::min(maxY, command.clipRect.getMaxY());
    }
    if (maxX <= minX || maxY <= minY) {
        return 0;
    }
    const Vertex* first = vertices.data() + command.firstVertex;
    const bool replaces = command.blend == BlendFunc::replace();
    const bool flat = !command.texture;
    double area = 0;
    double opaque = 0;
    if (command.kind == DrawCommand::Kind::Quads) {
        for (std::uint32_t q = 0; q + 4 <= command.vertexCount; q += 4) {
            // Taken in storage order the corners would cross over, and the signed halves of a unit
            // square would cancel to an area of 0; hence the swap of the last two.
            const Vertex* v = first + q;
            // Round the quad: bottom-left, bottom-right, top-right, top-left.
            const Vec2 corners[4] = {v[0].position, v[1].position, v[3].position, v[2].position};
            const double covered = clippedPolygonArea(corners, 4, minX, minY, maxX, maxY);
            area += covered;
            // Textured quads count as opaque only under the replace blend, because the alpha of
            // their texels is not looked at here. A flat quad needs full alpha at all four
            // corners, as one lower corner would make part of it see-through.
            if (replaces || (flat && v[0].color.a == 255 && v[1].color.a == 255 && v[2].color.a == 255 &&
                             v[3].color.a == 255)) {
                opaque += covered;
            }
        }
    } else {
        const std::uint16_t* index = indices.data() + command.firstIndex;
        for (std::uint32_t i = 0; i + 3 <= command.indexCount; i += 3) {
            const Vertex& a = first[index[i]];
            const Vertex& b = first[index[i + 1]];
            const Vertex& c = first[index[i + 2]];
            const Vec2 corners[3] = {a.position, b.position, c.position};
            const double covered = clippedPolygonArea(corners, 3, minX, minY, maxX, maxY);
            area += covered;
            if (replaces || (flat && a.color.a == 255 && b.color.a == 255 && c.color.a == 255)) {
                opaque += covered;
            }
        }
    }
    if (opaqueArea) {
        *opaqueArea = opaque;
    }
    return area;
}

} // namespace engine
