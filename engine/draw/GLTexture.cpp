/*
 * Holds a picture as pixels in memory, as a PNG file to decode later, or as a GL texture, and
 * moves it between these when it is drawn. A texture made from a file knows only its size until a
 * decode fills `m_image`; `prepareForDrawing` uploads those pixels and then drops them. One made
 * from an image, or changed by `updateRegion`, keeps its memory copy, and the changed rows go up
 * at the next draw. A GL name counts only while its generation matches the current context's. A
 * decode may run on another thread, so methods that use `m_image` first wait for `m_decodeAhead`.
 */
#include "engine/draw/GLTexture.h"

#include "engine/base/Log.h"
#include "engine/draw/GLContext.h"
#include "engine/files/FileUtils.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {
namespace {

// Pixels a texture's decoded file holds in memory.
std::size_t bytesOf(const GLTexture* texture)
{
    // Uses the declared size, so it answers before the file is decoded and after the pixels are
    // dropped. At 4 bytes a pixel, 2048x2048 gives 16,777,216 bytes.
    return static_cast<std::size_t>(texture->getPixelsWide()) *
           static_cast<std::size_t>(texture->getPixelsHigh()) * 4;
}

// Decodes that may run side by side: one a core.
std::size_t decodeThreads()
{
    // `hardware_concurrency` may answer 0 when it cannot tell; with no decode allowed to start,
    // `decodeInParallel` would wait forever.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

GLTexture::GLTexture(Image image, bool premultiplied)
    : Texture2D(image.getWidth(), image.getHeight(), premultiplied), m_image(std::move(image))
{
    // All rows start as waiting for upload. The height comes from `m_image` because the parameter
    // has been moved from by now.
    m_dirtyBottom = m_image.getHeight();
}

GLTexture::~GLTexture()
{
    // The decoding thread holds a plain pointer to this object, so it must end before the members
    // go.
    finishDecodeAhead();
    // A name from an earlier context is not deleted: the same number may belong to another object
    // in the current one.
    if (m_name != 0 && m_generation == GLContext::currentGeneration()) {
        glDeleteTextures(1, &m_name);
    }
}

RefPtr<GLTexture> GLTexture::createWithImage(Image image, bool premultiplied)
{
    if (image.isEmpty()) {
        logError("GLTexture: cannot make a texture of an empty picture");
        return nullptr;
    }
    return RefPtr<GLTexture>::adopt(new GLTexture(std::move(image), premultiplied));
}

GLTexture::GLTexture(int pixelsWide, int pixelsHigh, std::string sourcePath)
    : Texture2D(pixelsWide, pixelsHigh, true), m_sourcePath(std::move(sourcePath))
{
    m_dirtyBottom = pixelsHigh;
}

RefPtr<GLTexture> GLTexture::createWithPngFile(const std::string& path)
{
    // The signature, then the header chunk: its length (13), "IHDR", width and height big-endian.
    // Only these bytes are read now, wherever the file lives (a folder, an archive entry).
    unsigned char head[24] = {};
    const std::optional<std::string> bytes = FileUtils::getInstance()->readFileAt(path, sizeof head);
    if (!bytes) {
        logError("GLTexture: cannot open %s", path.c_str());
        return nullptr;
    }
    const std::size_t read = bytes->size();
    // A short file leaves the rest of `head` zero; the length test below rejects it.
    std::memcpy(head, bytes->data(), std::min(read, sizeof head));
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Bytes 0, 0, 1, 44 give 256 + 44 = 300. Each byte is widened to unsigned first, since
    // shifting a high one by 24 would overflow an int.
    auto bigEndian = [&head](int at) {
        return (static_cast<std::uint32_t>(head[at]) << 24) |
               (static_cast<std::uint32_t>(head[at + 1]) << 16) |
               (static_cast<std::uint32_t>(head[at + 2]) << 8) | static_cast<std::uint32_t>(head[at + 3]);
    };
    if (read < sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        logError("GLTexture: %s is not a PNG file", path.c_str());
        return nullptr;
    }
    const std::uint32_t width = bigEndian(16);
    const std::uint32_t height = bigEndian(20);
    // Compared while still unsigned: a huge width cast to int first could turn negative and pass
    // the upper limit.
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(Image::kMaxSide) ||
        height > static_cast<std::uint32_t>(Image::kMaxSide)) {
        logError("GLTexture: %s is %ux%u pixels, outside 1..%d", path.c_str(), width, height,
                 Image::kMaxSide);
        return nullptr;
    }
    return RefPtr<GLTexture>::adopt(new GLTexture(static_cast<int>(width), static_cast<int>(height), path));
}

// Returns whether `m_image` holds pixels afterwards, reading the file only when it is empty. It
// must not wait for `m_decodeAhead`, because the thread behind that future runs this very method.
bool GLTexture::reloadFromFile() const
{
    if (!m_image.isEmpty() || m_sourcePath.empty()) {
        return !m_image.isEmpty();
    }
    std::optional<Image> image = Image::loadPngFile(m_sourcePath, hasPremultipliedAlpha());
    // The file may have changed since its header was read; another size would break the bounds
    // that `updateRegion` checks and the size the texture reported.
    if (!image || image->getWidth() != getPixelsWide() || image->getHeight() != getPixelsHigh()) {
        if (!m_reloadFailureLogged) {
            logError("GLTexture: %s cannot be read again as a %dx%d picture; it shows transparent",
                     m_sourcePath.c_str(), getPixelsWide(), getPixelsHigh());
            m_reloadFailureLogged = true;
        }
        return false;
    }
    m_image = std::move(*image);
    return true;
}

// `get` leaves the future invalid, so a second call returns at once. It also makes the pixels
// written by the other thread visible to this one.
void GLTexture::finishDecodeAhead() const
{
    if (m_decodeAhead.valid()) {
        m_decodeAhead.get();
    }
}

void GLTexture::decode() const
{
    finishDecodeAhead();
    // Does nothing when the decode ahead succeeded, and tries the file once more when it failed.
    reloadFromFile();
}

std::size_t GLTexture::getMemoryBytes() const
{
    finishDecodeAhead();
    return m_image.getDataSize();
}

bool GLTexture::needsDecoding() const
{
    if (m_decodeAhead.valid()) {
        // Decoding, or decoded and not yet taken: the pixels are not this thread's until then.
        return true;
    }
    // A file's pixels are dropped after upload, so an empty `m_image` alone does not call for a
    // decode; after a context loss the name is stale and it does.
    const bool onGPU = m_name != 0 && m_generation == GLContext::currentGeneration();
    return !onGPU && !m_sourcePath.empty() && m_image.isEmpty();
}

// Returns when every texture is decoded, calling `decoded` on the calling thread in order of
// completion. Entries must be non-null and distinct, since two workers on one texture would write
// the same `m_image`.
void GLTexture::decodeInParallel(const std::vector<GLTexture*>& textures,
                                 const std::function<void(GLTexture*)>& decoded, std::size_t budgetBytes)
{
    if (textures.size() == 1) {
        textures.front()->decode();
        if (decoded) {
            decoded(textures.front());
        }
        return;
    }
    // The largest first: the frame waits for the slowest decode, so it starts at once and the
    // smaller ones (and their uploads) fit beside it.
    // Those already decoding ahead come first: their pixels are held already.
    std::vector<GLTexture*> waiting = textures;
    std::stable_sort(waiting.begin(), waiting.end(), [](const GLTexture* a, const GLTexture* b) {
        if (a->m_decodeAhead.valid() != b->m_decodeAhead.valid()) {
            return a->m_decodeAhead.valid();
        }
        return bytesOf(a) > bytesOf(b);
    });
    const std::size_t cores = decodeThreads();

    std::mutex mutex;
    std::condition_variable finished;
    std::vector<GLTexture*> done;
    std::vector<std::thread> workers;
    std::size_t next = 0;
    std::size_t running = 0;
    // Pixels decoded or being decoded and not yet handed back.
    std::size_t heldBytes = 0;
    std::unique_lock<std::mutex> lock(mutex);
    // With a budget of 40 MiB and textures of 16 MiB each, two start (32) and the third (48) waits
    // until one is handed back. One larger than the whole budget runs alone.
    while (next < waiting.size() || running > 0) {
        // Start what fits: always one when nothing is held, else while the budget allows.
        while (next < waiting.size() && running < cores &&
               (heldBytes == 0 || heldBytes + bytesOf(waiting[next]) <= budgetBytes)) {
            GLTexture* texture = waiting[next++];
            heldBytes += bytesOf(texture);
            ++running;
            try {
                workers.emplace_back([texture, &mutex, &finished, &done] {
                    texture->decode();
                    const std::lock_guard<std::mutex> guard(mutex);
                    done.push_back(texture);
                    finished.notify_one();
                });
            } catch (const std::system_error& error) {
                // No thread to be had (a crowded machine): this thread decodes it, later but whole.
                logWarning("GLTexture: decoding %s without a helper thread (%s)",
                           texture->m_sourcePath.c_str(), error.what());
                // Decoding under the lock would keep finished workers from reporting. The texture
                // already counts in `running`, so it goes through `done` like the others.
                lock.unlock();
                texture->decode();
                lock.lock();
                done.push_back(texture);
            }
        }
        // Something is always running or done here: with nothing held, the loop above has started
        // at least one. The predicate also catches decodes that finished before the wait began.
        finished.wait(lock, [&done] { return !done.empty(); });
        std::vector<GLTexture*> ready;
        ready.swap(done);
        running -= ready.size();
        // Handed back on this thread without the lock, so the workers go on meanwhile.
        lock.unlock();
        for (GLTexture* texture : ready) {
            if (decoded) {
                decoded(texture);
            }
        }
        lock.lock();
        for (GLTexture* texture : ready) {
            // Subtracted only after the callback, so the budget covers pixels until the caller has
            // dealt with them. `bytesOf` gives the same figure even if the callback dropped them.
            heldBytes -= bytesOf(texture);
        }
    }
    lock.unlock();
    // Workers use this function's mutex, condition and list, so they must end before those go out
    // of scope.
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void GLTexture::decodeAhead(const std::vector<GLTexture*>& textures)
{
    std::vector<GLTexture*> wanted;
    for (GLTexture* texture : textures) {
        // `needsDecoding` also answers true while a decode is under way, so the future is tested
        // separately. Nulls and repeats are skipped.
        if (texture && !texture->m_decodeAhead.valid() && texture->needsDecoding() &&
            std::find(wanted.begin(), wanted.end(), texture) == wanted.end()) {
            wanted.push_back(texture);
        }
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const GLTexture* a, const GLTexture* b) { return bytesOf(a) > bytesOf(b); });
    const std::size_t cores = decodeThreads();
    std::size_t heldBytes = 0;
    std::size_t started = 0;
    for (GLTexture* texture : wanted) {
        // Passes over rather than stops, as a smaller texture further on may still fit. The first
        // is started whatever its size; the sum counts only this call's decodes.
        if (started == cores || (started > 0 && heldBytes + bytesOf(texture) > kParallelDecodeBytes)) {
            continue;
        }
        try {
            // Calls `reloadFromFile` and not `decode`, which would wait for the very future this
            // thread has to fulfil.
            texture->m_decodeAhead = std::async(std::launch::async, [texture] { texture->reloadFromFile(); });
        } catch (const std::system_error& error) {
            // No thread to be had: the rest decode when first drawn, as without this head start.
            logWarning("GLTexture: cannot decode %s ahead (%s)", texture->m_sourcePath.c_str(), error.what());
            return;
        }
        heldBytes += bytesOf(texture);
        ++started;
    }
}

// For a texture backed by a file, the pixels behind this reference last only until the next
// `prepareForDrawing` that reaches its upload steps, which empties `m_image`.
const Image& GLTexture::getImage() const
{
    finishDecodeAhead();
    reloadFromFile();
    return m_image;
}

RefPtr<GLTexture> GLTexture::createEmpty(int pixelsWide, int pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::kMaxSide || pixelsHigh > Image::kMaxSide) {
        logError("GLTexture: canvas size %dx%d is outside 1..%d", pixelsWide, pixelsHigh, Image::kMaxSide);
        return nullptr;
    }
    return createWithImage(Image(pixelsWide, pixelsHigh), true);
}

bool GLTexture::updateRegion(int x, int y, const Image& pixels)
{
    finishDecodeAhead();
    if (pixels.isEmpty() || x < 0 || y < 0 || x + pixels.getWidth() > getPixelsWide() ||
        y + pixels.getHeight() > getPixelsHigh()) {
        return false;
    }
    // The rest of the picture must be read back before the path is cleared, or it would be lost.
    // If the file fails, the change lands on a new image of the same size.
    if (!reloadFromFile() && m_image.isEmpty()) {
        m_image = Image(getPixelsWide(), getPixelsHigh());
    }
    // Changed pixels are no longer the file's: the memory copy is kept from now on.
    m_sourcePath.clear();
    m_image.blit(pixels, x, y);
    markContentChanged();
    // An empty range is replaced, not merged: joining 0..0 with rows 40..50 would upload 0..50.
    // Otherwise the range grows to span both, so 10..20 and 40..50 become 10..50.
    if (m_dirtyTop >= m_dirtyBottom) {
        m_dirtyTop = y;
        m_dirtyBottom = y + pixels.getHeight();
    } else {
        m_dirtyTop = std::min(m_dirtyTop, y);
        m_dirtyBottom = std::max(m_dirtyBottom, y + pixels.getHeight());
    }
    return true;
}

void GLTexture::setAntiAliased(bool antiAliased)
{
    if (antiAliased == m_antiAliased) {
        return;
    }
    m_antiAliased = antiAliased;
    // No GL call here, so this works without a context; the next `prepareForDrawing` sets the
    // filter.
    m_filterDirty = true;
}

unsigned GLTexture::getGLName() const
{
    return m_generation == GLContext::currentGeneration() ? m_name : 0;
}

// Deletes nothing, since the context is taken as gone; the next draw makes a new name and uploads
// the whole picture.
void GLTexture::forgetGLObject()
{
    m_name = 0;
    m_generation = 0;
    m_dirtyTop = 0;
    m_dirtyBottom = getPixelsHigh();
}

// Returns the name with the texture left bound, or 0 without a context or when no name could be
// made. Must run on the thread that owns the GL context.
unsigned GLTexture::prepareForDrawing()
{
    finishDecodeAhead();
    std::uint64_t generation = GLContext::currentGeneration();
    if (generation == 0) {
        return 0;
    }
    if (m_name == 0 || m_generation != generation) {
        // First draw in this context: the whole picture goes up.
        m_name = 0;
        glGenTextures(1, &m_name);
        if (m_name == 0) {
            logError("GLTexture: glGenTextures failed for a %dx%d texture", getPixelsWide(), getPixelsHigh());
            return 0;
        }
        m_generation = generation;
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GLES2 samples sizes that are not powers of two only with clamped edges and no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A new GL texture starts with a mipmap filter and would be incomplete with its single
        // level, so the filter has to be set below.
        m_filterDirty = true;
        if (reloadFromFile()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_image.getWidth(), m_image.getHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, m_image.getData());
        } else {
            const Image clear(getPixelsWide(), getPixelsHigh());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, clear.getWidth(), clear.getHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, clear.getData());
        }
        // The upload covered every row, so the partial upload below is skipped.
        m_dirtyTop = m_dirtyBottom = 0;
        ++m_uploadCount;
    } else {
        glBindTexture(GL_TEXTURE_2D, m_name);
    }
    if (m_dirtyTop < m_dirtyBottom && !m_drawnOnGPU) {
        // Whole rows are contiguous in memory, which is all GLES2's unpack state can describe.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Skips the rows above the range: at width 256, row 10 starts at byte 10,240. Rows changed
        // by `updateRegion` are still in memory here, since it cleared the path.
        const std::uint8_t* rows =
            m_image.getData() + static_cast<std::size_t>(m_dirtyTop) * m_image.getWidth() * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_dirtyTop, m_image.getWidth(), m_dirtyBottom - m_dirtyTop,
                        GL_RGBA, GL_UNSIGNED_BYTE, rows);
        ++m_uploadCount;
    }
    // Cleared even when `m_drawnOnGPU` kept the rows from going up.
    m_dirtyTop = m_dirtyBottom = 0;
    if (!m_sourcePath.empty()) {
        // The GPU has the file's pixels now; the file gives them back after a context loss.
        m_image = Image();
    }
    if (m_filterDirty) {
        GLint filter = m_antiAliased ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_filterDirty = false;
    }
    return m_name;
}

} // namespace engine
