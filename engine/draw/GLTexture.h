// A texture with pixels: what sprites draw from once the drawing half is installed.
//
// The pixels live in memory (RGBA8, premultiplied by alpha when they came from a PNG) and go to
// the GPU the first time the texture is drawn, so textures can be loaded, measured and used by the
// scene graph with no GL context at all (headless tests). A texture read from a file keeps its
// pixels once: they are decoded when first needed, after the upload only the GPU holds them, and
// after a context loss the file is read again, as phone engines do. A texture can also be an empty canvas
// that is filled piece by piece (a glyph atlas: `updateRegion`) or drawn into on the GPU (a render target's
// colour buffer); having no file to come back from, those keep their memory copy, as does a file's texture
// once its pixels were changed.
#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/Image.h"
#include "engine/scene/Renderer.h"

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace engine {

class GLTexture : public Texture2D {
public:
    // Takes the pixels. `premultiplied` says whether they already are (decoded PNGs are).
    // Null (logged) for an empty picture.
    static RefPtr<GLTexture> createWithImage(Image image, bool premultiplied = true);
    // A PNG file (absolute path, relative to the working directory, or a location FileUtils
    // answered, such as an entry of the app package's archive), decoded when first drawn
    // or asked for its pixels: loading a texture reads only the file's header, so a launch that
    // loads many atlases decodes only those it shows. Null, with one log line, when the file is
    // missing or its header is not a PNG's of 1..Image::kMaxSide pixels a side; a body that turns
    // out unreadable shows transparent (logged once).
    static RefPtr<GLTexture> createWithPngFile(const std::string& path);
    // A transparent canvas of the given pixel size, premultiplied. Null (logged) for a size
    // outside 1..Image::kMaxSide.
    static RefPtr<GLTexture> createEmpty(int pixelsWide, int pixelsHigh);

    ~GLTexture() override;

    // Replaces the pixels of a rectangle whose top-left corner is (x, y) (pixels, from the top);
    // sent to the GPU at the next draw. False, changing nothing, when it does not fit inside.
    bool updateRegion(int x, int y, const Image& pixels);
    // The pixels in memory (a render target's are only on the GPU: transparent here). A file's
    // texture already on the GPU reads its file again for this.
    const Image& getImage() const;
    // The file the pixels come from; empty for canvases and edited pictures.
    const std::string& getSourcePath() const { return m_sourcePath; }
    // Bytes of pixels held in memory now (0 for a file's texture once it is on the GPU).
    std::size_t getMemoryBytes() const;

    // Linear filtering (smooth scaling) by default; off gives nearest-pixel sampling.
    void setAntiAliased(bool antiAliased);
    bool isAntiAliased() const { return m_antiAliased; }

    // ---- For the renderer (a GL context must be current) ------------------------------------

    // The GL name, uploading or re-uploading what is needed first; 0 when GL refused.
    unsigned prepareForDrawing();
    // Whether drawing it now would first decode its file (not on the live context's GPU, pixels
    // not in memory).
    bool needsDecoding() const;
    // Decodes the files of these textures side by side, one thread each, so a frame that shows
    // several new atlases waits for the slowest rather than for all in turn. The largest starts
    // first; the others start beside it while the pixels decoded and not yet handed back stay
    // within the budget (one texture alone may exceed it) and the machine has cores for
    // them. `decoded` runs on this thread for each texture as soon as its decode ends (the renderer
    // uploads it there, which drops its decoded copy), so uploads overlap the decodes still
    // running and the decoded copies never pile up. Each texture must appear once.
    static constexpr std::size_t kParallelDecodeBytes = std::size_t{64} * 1024 * 1024;
    static void decodeInParallel(const std::vector<GLTexture*>& textures,
                                 const std::function<void(GLTexture*)>& decoded,
                                 std::size_t budgetBytes = kParallelDecodeBytes);
    // Starts decoding the files of these textures in the background and returns at once, largest
    // first while the decoded pixels stay within kParallelDecodeBytes (one texture alone may
    // exceed it) and the machine has cores for them; the others are left to their first draw. A
    // launch hands over the pictures its first frame will show, so they decode while the GL
    // context is still being made. A texture whose decode runs waits for it wherever its pixels
    // are next needed (drawn, read, edited or destroyed). Textures already decoded, on the GPU or
    // decoding are left alone.
    static void decodeAhead(const std::vector<GLTexture*>& textures);
    // The GL name if the texture is on the GPU of the live context, else 0. Does not upload.
    unsigned getGLName() const;
    // Render targets: the GPU holds the real pixels; the memory copy is not uploaded over them.
    void setDrawnOnGPU(bool drawnOnGPU) { m_drawnOnGPU = drawnOnGPU; }
    bool isDrawnOnGPU() const { return m_drawnOnGPU; }
    // Forgets the GL object of a context that is gone (it will be uploaded again when drawn).
    void forgetGLObject();
    // Uploads so far, whole or partial (tests check that textures upload lazily and once).
    unsigned getUploadCount() const { return m_uploadCount; }

private:
    GLTexture(Image image, bool premultiplied);
    // A file's texture whose pixels are not decoded yet.
    GLTexture(int pixelsWide, int pixelsHigh, std::string sourcePath);
    // Reads the file's pixels back when they were dropped; false (logged once) when it cannot.
    bool reloadFromFile() const;
    // Waits for a decode started by decodeAhead, if one runs; then the pixels are this thread's.
    void finishDecodeAhead() const;
    // Decodes the file now, or waits for the decode that already runs.
    void decode() const;

    // Empty while a file's texture lives only on the GPU.
    mutable Image m_image;
    std::string m_sourcePath;
    mutable bool m_reloadFailureLogged = false;
    unsigned m_name = 0;
    std::uint64_t m_generation = 0;
    bool m_antiAliased = true;
    bool m_filterDirty = false;
    bool m_drawnOnGPU = false;
    // Rows of the memory copy not yet on the GPU (whole texture after a fresh upload is needed).
    int m_dirtyTop = 0;
    int m_dirtyBottom = 0;
    unsigned m_uploadCount = 0;
    // A decode started ahead (valid while it runs or until someone waits for it). Declared last,
    // so that it is waited for before the pixels it writes go.
    mutable std::future<void> m_decodeAhead;
};

} // namespace engine
