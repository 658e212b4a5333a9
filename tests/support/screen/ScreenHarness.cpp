/*
 * Runs a game screen without a window inside a gtest process and answers questions about its nodes
 * and pixels. Constructing a harness resets the engine, points its files at the built resources
 * and a temporary folder, and loads the atlases; destroying it resets the engine again. Tests then
 * alternate between showing or touching a scene and stepping frames, and the look-ups all go
 * through one tree walk. Pictures use a GL context and renderer that belong to the process rather
 * than to a harness, and decoded atlas textures are shared between harnesses in the same way.
 */
#include "ScreenHarness.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Scenes/GameScreensReset.h"
#include "Storage/SavedGameStore.h"
#include "engine/actions/AnimationCache.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/Font.h"
#include "engine/text/LabelTTF.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#ifndef QUILL_ASSETS_DIR
#error "QUILL_ASSETS_DIR must name the built resources folder"
#endif

namespace quilltest {
namespace {

constexpr float kFrameTime = 1.0f / 60;

// The launch atlases in the order the application loads them, then the help atlas.
const char* const kAtlases[] = {"main_gameimage_character.plist", "main_gameimage_bg.plist",
                                "main_gameimage_ui.plist",        "main_gameimage_item.plist",
                                "main_gameimage_alchemy.plist",   "main_gameimage_back_boss.plist",
                                "main_gameimage_back2.plist",     "help_gameimage.plist"};

// One GL context for the whole test program, made at the first picture and kept to the end (a
// context per harness would re-create every GL object of every test).
struct GLState {
    // Declared before the renderer so that at program exit, where members are destroyed in reverse
    // order, the renderer goes first.
    std::unique_ptr<engine::OffscreenContext> context;
    std::unique_ptr<engine::GLRenderer> renderer;
    int width = 0;
    int height = 0;
    // Set before the first attempt at a context. After a failed attempt `context` stays null, so
    // neither branch of makeContext runs again and later calls answer false without retrying.
    bool tried = false;
};

GLState& glState()
{
    static GLState state;
    return state;
}

// Makes the shared context current, building it when there is none or when the wanted size differs
// from the one it was made with. Harnesses of one size therefore reuse it, while going from 640 ×
// 960 to another size drops the renderer and then the context, and makes both anew.
bool makeContext(int width, int height)
{
    GLState& gl = glState();
    if (gl.context && (gl.width != width || gl.height != height)) {
        gl.renderer.reset();
        gl.context.reset();
        gl.tried = false;
    }
    if (!gl.context && !gl.tried) {
        gl.tried = true;
        gl.context = engine::OffscreenContext::create(width, height);
        gl.width = width;
        gl.height = height;
    }
    if (!gl.context || !gl.context->makeCurrent()) {
        return false;
    }
    // Built only once makeCurrent has succeeded, so the renderer's constructor runs with a current
    // context.
    if (!gl.renderer) {
        gl.renderer = std::make_unique<engine::GLRenderer>();
    }
    return true;
}

// The atlases' pictures decoded once for the whole test program: the built resources do not change
// while tests run, and decoding eight large atlases for every test would cost most of its time.
void installSharedImageLoader()
{
    // This map holds its own reference to each texture, so a texture outlives the emptying of the
    // engine's caches between tests. The key is the full path.
    static std::map<std::string, engine::RefPtr<engine::Texture2D>> decoded;
    engine::TextureCache::getInstance()->setLoader(
        [](const std::string& fullPath) -> engine::RefPtr<engine::Texture2D> {
            auto found = decoded.find(fullPath);
            if (found != decoded.end()) {
                return found->second;
            }
            engine::RefPtr<engine::Texture2D> texture = engine::GLTexture::createWithPngFile(fullPath);
            // A failed decode is not remembered, so the next request for that path tries the file
            // again.
            if (texture) {
                decoded.emplace(fullPath, texture);
            }
            return texture;
        });
}

// The screens, the game's singletons and the engine, as in a fresh process; the saves still being
// written in the background finish first, so none writes into the next test's folder.
void resetEngine()
{
    // Touches end while the screens that may be following them still exist; only then are the
    // screens torn down.
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    resetGameScreens();
}

// The frame a sprite-like node shows: a sprite's own frame, or a menu item's normal image.
engine::Sprite* shownSprite(engine::Node* node)
{
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        return sprite;
    }
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) {
        // A cast of a null image, or of one that is not a sprite, gives null, and the item then
        // counts as showing no frame.
        return dynamic_cast<engine::Sprite*>(item->getNormalImage());
    }
    return nullptr;
}

// Depth first in drawing order (children below z 0, the node, the rest), stopping when `visit`
// answers true.
bool walk(engine::Node* node, bool visibleOnly, const std::function<bool(engine::Node*)>& visit)
{
    // A hidden node ends the walk for its whole subtree, even for children that are visible
    // themselves. A null node is accepted too, so a look-up before any scene runs simply finds
    // nothing.
    if (!node || (visibleOnly && !node->isVisible())) {
        return false;
    }
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the children being sorted by z order, as the loop stops at the first one at 0 or
    // above. With children at -2, -1, 0 and 3, the first two come before the node, and the second
    // loop goes on from the same index with 0 and 3.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        if (walk(children[i].get(), visibleOnly, visit)) {
            return true;
        }
    }
    if (visit(node)) {
        return true;
    }
    for (; i < children.size(); ++i) {
        if (walk(children[i].get(), visibleOnly, visit)) {
            return true;
        }
    }
    return false;
}

} // namespace

ScreenHarness::ScreenHarness(const ScreenOptions& options) : m_options(options)
{
    resetEngine();
    EngineExt::NativeInterface::setBackend(&m_native);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(assetsDir().string());
    files->setSearchPaths({"iphonehd", "animation_data"});
    // `m_writable` is a member, so its folder exists before this body runs and is removed only
    // after the destructor's body has finished.
    files->setWritablePath(m_writable.path().string());
    installSharedImageLoader();

    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameTime);
    director->setFrameSize(
        engine::Size(static_cast<float>(options.pixelsWide), static_cast<float>(options.pixelsHigh)));
    // A square frame counts as landscape. At 640 × 960 the design is 320 × 480, which gives two
    // pixels per point.
    bool portrait = options.pixelsWide < options.pixelsHigh;
    engine::Size design = portrait ? engine::Size(320, 480) : engine::Size(480, 320);
    director->setContentScaleFactor(2.0f);
    director->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);

    if (options.loadAtlases) {
        m_atlasesLoaded = true;
        for (const char* atlas : kAtlases) {
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) {
                // The loop goes on after a missing atlas, so one run names all that are missing.
                // With `loadAtlases` off the flag keeps its initial false.
                m_atlasesLoaded = false;
                ADD_FAILURE() << "atlas " << atlas << " not found under " << assetsDir();
            }
        }
    }
}

ScreenHarness::~ScreenHarness()
{
    // Textures and render targets released here free their GL objects: the context must be current.
    if (glState().context) {
        glState().context->makeCurrent();
    }
    resetEngine();
    // Cleared after the reset, so calls made while the screens are torn down still reach
    // `m_native`, and before that member is destroyed, so the engine keeps no dangling pointer.
    EngineExt::NativeInterface::setBackend(nullptr);
}

std::filesystem::path ScreenHarness::assetsDir()
{
    return QUILL_ASSETS_DIR;
}

engine::Scene* ScreenHarness::show(const engine::RefPtr<engine::Scene>& scene)
{
    engine::Director* director = engine::Director::getInstance();
    if (!scene) {
        ADD_FAILURE() << "no scene to show";
        return nullptr;
    }
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    step();
    // Read back after the step: if the first frame already moved on to another scene, that one is
    // answered instead of the argument.
    return director->getRunningScene();
}

engine::Node* ScreenHarness::showInScene(const engine::RefPtr<engine::Node>& node)
{
    if (!node) {
        ADD_FAILURE() << "no node to show";
        return nullptr;
    }
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(node);
    show(scene);
    return node.get();
}

engine::Scene* ScreenHarness::runningScene() const
{
    return engine::Director::getInstance()->getRunningScene();
}

void ScreenHarness::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        engine::Director::getInstance()->mainLoop(kFrameTime);
    }
}

// Rounds up to whole frames after taking off a thousandth of a frame. For 0.5 s the quotient is
// about 30, and float error just above 30 would otherwise give 31 frames; 0.51 s is 30.6 frames
// and gives 31. Zero seconds steps no frame.
void ScreenHarness::stepSeconds(float seconds)
{
    // A hair below a whole number of frames counts as that number.
    step(static_cast<int>(std::ceil(seconds / kFrameTime - 1e-3f)));
}

// Steps no frame itself, so a test must step before looking at anything that needs time to pass.
void ScreenHarness::tap(engine::Vec2 point)
{
    engine::TouchInjector().tap(point);
}

void ScreenHarness::drag(engine::Vec2 from, engine::Vec2 to, int steps)
{
    // The same id in begin, move and end makes them one finger's touch.
    constexpr int kFinger = 7;
    engine::TouchInjector fingers;
    fingers.begin(kFinger, from);
    // Guards the division below and ensures at least one move, even for zero or negative `steps`.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // A frame runs before each move, the first included, but none after the last move or the
        // lift. From x 0 to x 60 in 6 steps, the moves land at 10, 20 and so on up to 60.
        step();
        float t = static_cast<float>(i) / static_cast<float>(steps);
        fingers.move(kFinger, engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    fingers.end(kFinger, to);
}

// Takes half the content size in the node's own space and converts it to world points, so the
// transforms of the node and its ancestors count. `node` must not be null; tapNode checks that
// first.
engine::Vec2 ScreenHarness::centreOf(const engine::Node* node)
{
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool ScreenHarness::tapNode(const engine::Node* node)
{
    if (!node) {
        ADD_FAILURE() << "no node to tap";
        return false;
    }
    // Only null is refused. A hidden or covered node still has its centre tapped, and the touch
    // goes to whatever takes it there.
    tap(centreOf(node));
    return true;
}

// The visibility test starts at `root` and goes down, so a visible root under a hidden parent is
// still searched; isShown is the check that looks upwards.
engine::Node* ScreenHarness::findByText(const std::string& text, engine::Node* root, bool visibleOnly) const
{
    engine::Node* found = nullptr;
    walk(root ? root : runningScene(), visibleOnly, [&](engine::Node* node) {
        auto* label = dynamic_cast<engine::LabelTTF*>(node);
        if (label && label->getString() == text) {
            found = node;
        }
        return found != nullptr;
    });
    return found;
}

engine::Node* ScreenHarness::findByTextPart(const std::string& fragment, engine::Node* root,
                                            bool visibleOnly) const
{
    engine::Node* found = nullptr;
    walk(root ? root : runningScene(), visibleOnly, [&](engine::Node* node) {
        auto* label = dynamic_cast<engine::LabelTTF*>(node);
        // An empty fragment is found in any string, so it matches the first label walked.
        if (label && label->getString().find(fragment) != std::string::npos) {
            found = node;
        }
        return found != nullptr;
    });
    return found;
}

engine::Node* ScreenHarness::findByFrameName(const std::string& frameName, engine::Node* root,
                                             bool visibleOnly) const
{
    std::vector<engine::Node*> all = findAllByFrameName(frameName, root, visibleOnly);
    return all.empty() ? nullptr : all.front();
}

std::vector<engine::Node*> ScreenHarness::findAllByFrameName(const std::string& frameName, engine::Node* root,
                                                             bool visibleOnly) const
{
    std::vector<engine::Node*> found;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown frame name gives an empty list without a test failure, just like a known frame
    // that no node shows.
    if (!frame) {
        return found;
    }
    walk(root ? root : runningScene(), visibleOnly, [&](engine::Node* node) {
        engine::Sprite* sprite = shownSprite(node);
        // A menu item's image is also a child of the item: count the item, not its image twice.
        bool isItemImage = dynamic_cast<engine::MenuItemSprite*>(node->getParent()) != nullptr;
        // The parent test leaves out every direct child of a menu item, not just its normal image,
        // so a sprite placed straight under an item is not found by its frame.
        if (sprite && !isItemImage && sprite->isFrameDisplayed(frame)) {
            found.push_back(node);
        }
        return false;
    });
    return found;
}

std::vector<std::string> ScreenHarness::visibleTexts(engine::Node* root) const
{
    std::vector<std::string> texts;
    walk(root ? root : runningScene(), true, [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
            texts.push_back(label->getString());
        }
        return false;
    });
    return texts;
}

// Climbs from the node to the root and stops at the first hidden one. A null node answers true,
// since the loop never runs.
bool ScreenHarness::isShown(const engine::Node* node)
{
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

engine::GLRenderer* ScreenHarness::renderer()
{
    return glState().renderer.get();
}

bool ScreenHarness::makeGLCurrent()
{
    return makeContext(m_options.pixelsWide, m_options.pixelsHigh);
}

engine::Image ScreenHarness::picture(engine::Color4B clear)
{
    if (!makeGLCurrent()) {
        ADD_FAILURE() << "no offscreen GL context (EGL on Mesa's surfaceless platform)";
        return engine::Image();
    }
    GLState& gl = glState();
    engine::Director* director = engine::Director::getInstance();
    // The frame is given its size both in pixels and in design points, since the scene is laid out
    // in points.
    if (!gl.renderer->beginFrame(m_options.pixelsWide, m_options.pixelsHigh, director->getWinSize(), clear)) {
        ADD_FAILURE() << "the frame could not begin";
        return engine::Image();
    }
    director->drawScene(*gl.renderer);
    gl.renderer->endFrame();
    return gl.context->readPixels();
}

// Scales points to pixels and flips y, because the picture's top row comes first. At 640 × 960 the
// point (100, 30) is pixel x 200, y 960 - 1 - 60 = 899. Points must lie below 480 in y, as 480
// itself would give row -1.
engine::Color4B ScreenHarness::pixelAt(const engine::Image& image, engine::Vec2 point) const
{
    float pixelsPerPoint = 1.0f / pointsPerPixel();
    int x = static_cast<int>(point.x * pixelsPerPoint);
    int y = image.getHeight() - 1 - static_cast<int>(point.y * pixelsPerPoint);
    return image.getPixel(x, y);
}

bool ScreenHarness::savePicture(const engine::Image& image, const std::filesystem::path& path)
{
    // An error in making the folder is dropped here, because the write that follows then fails and
    // its result is the answer.
    std::error_code ignored;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    return image.writePngFile(path.string());
}

void ScreenHarness::keepPicture(const engine::Image& picture, const std::string& name)
{
    const char* dir = std::getenv("QUILL_PICTURE_DIR");
    // An unset and an empty variable both mean that nothing is written.
    if (dir && *dir) {
        EXPECT_TRUE(savePicture(picture, std::filesystem::path(dir) / (name + ".png"))) << name;
    }
}

engine::Image ScreenHarness::keptPicture(const std::string& name)
{
    engine::Image image = picture();
    EXPECT_FALSE(image.isEmpty()) << name;
    keepPicture(image, name);
    return image;
}

LayoutReport ScreenHarness::checkLayout(const std::string& screenName)
{
    // Taken before the labels are hidden, so that it describes them as shown. No frame is stepped
    // between the two pictures, so they should differ only by the labels.
    const ScreenLayout layout = ScreenLayout::ofRunningScene(m_options.pixelsWide, m_options.pixelsHigh);
    const engine::Image shown = picture();
    const std::vector<engine::Node*> labels = ScreenLayout::hideLabels();
    const engine::Image behind = picture();
    // Restores exactly the labels that hideLabels answered, before any return below, so the test
    // can go on with the scene.
    ScreenLayout::showLabels(labels);
    if (const char* dir = std::getenv("QUILL_LAYOUT_DEBUG_DIR")) {
        savePicture(shown, std::filesystem::path(dir) / (screenName + ".png"));
        savePicture(behind, std::filesystem::path(dir) / (screenName + ".behind.png"));
    }
    // The failed picture has already recorded a test failure, so the empty report is not mistaken
    // for a pass.
    if (shown.isEmpty() || behind.isEmpty()) {
        return {};
    }
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    return quilltest::checkLayout(screenName, layout, shown, behind);
}

// For a 640 pixel frame 320 points wide this is 0.5; pixelAt uses its inverse.
float ScreenHarness::pointsPerPixel() const
{
    return engine::Director::getInstance()->getWinSize().width / static_cast<float>(m_options.pixelsWide);
}

::testing::AssertionResult nearColor(engine::Color4B actual, engine::Color4B expected, int tolerance)
{
    // Works on ints so that neither difference can wrap around. With a tolerance of 3, 200 matches
    // 203 but not 204, in either direction.
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") is not ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

} // namespace quilltest
