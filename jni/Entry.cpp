// The library's entry as the shell's Java side loads it (System.loadLibrary("quillstone77")):
// JNI_OnLoad keeps the VM, makes the store, installs the JNI bridge for every call into the shell
// and registers the native methods of the shell's classes in the app's package (a build setting,
// so no symbol name depends on it). The shell's main class says where the files are; the
// renderer's methods drive the engine as a GL surface view calls them on its thread: the surface
// (a new GL context) created and changed, one frame, the fingers, pause and resume.
#include "InApp/AppStoreUtil_Android.h"
#include "InApp/AppStoreUtil_Jni.h"
#include "Platform/GameApplication.h"
#include "Platform/NativeInterface.h"
#include "Platform/NativeInterface_Jni.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/scene/AppLifecycle.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <jni.h>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#ifdef __ANDROID__
#include "engine/files/android/AssetManagerFileSource.h"

#include <android/asset_manager_jni.h>
#endif

#ifndef QUILL_JAVA_PACKAGE_PATH
#error "QUILL_JAVA_PACKAGE_PATH must name the app's Java package in slash form"
#endif

namespace {

using engine::jni::JniHelper;

constexpr const char* kPackagePath = QUILL_JAVA_PACKAGE_PATH;
// The folder of an app package (or of the build's asset archive) that holds the assets.
constexpr const char* kArchiveAssetsFolder = "assets";

std::string classPath(const char* name)
{
    return std::string(kPackagePath) + "/" + name;
}

// What the renderer's natives keep between calls: the one application object of the process
// (made at the first surface and kept when the activity is made again), its background and
// foreground, the GL drawing and the surface size in pixels. The renderer's GL objects remember the
// context they were made in and make themselves again in the next one.
struct RendererState {
    std::unique_ptr<GameApplication> application;
    std::unique_ptr<engine::AppLifecycle> lifecycle;
    engine::GLRenderer renderer;
    int width = 0;
    int height = 0;
};

RendererState& rendererState()
{
    // Never destroyed: its GL objects cannot be freed once the surface is gone at exit.
    static RendererState* state = new RendererState();
    return *state;
}

// A frame longer than this (the first after a stall) counts as this long, as on the desktop.
constexpr float kLongestFrameSeconds = 0.25f;

void JNICALL nativeSurfaceCreated(JNIEnv*, jclass)
{
    // The renderer is told of a surface only when its thread made a new EGL context: whatever the
    // old context held (if there was one) is gone with it, and every texture, shader, buffer and
    // label page goes up again from its source at its next draw.
    if (engine::GLContext::isAlive()) {
        engine::GLContext::willDestroy();
    }
    engine::GLContext::didCreate();
}

void launch(RendererState& state)
{
    engine::Drawing::installImageLoader();
    state.application = std::make_unique<GameApplication>();
    state.lifecycle = std::make_unique<engine::AppLifecycle>(*state.application);
    if (!state.application->applicationDidFinishLaunching()) {
        engine::logError("jni: the application did not launch");
    }
}

void JNICALL nativeSurfaceChanged(JNIEnv*, jclass, jint width, jint height)
{
    RendererState& state = rendererState();
    if (width <= 0 || height <= 0) {
        engine::logWarning("jni: surface of %dx%d pixels ignored", width, height);
        return;
    }
    state.width = width;
    state.height = height;
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // The first surface launches the game; a later one (turned, or the activity made again) is
    // the same game on a surface of another size.
    if (!state.application) {
        launch(state);
    } else {
        state.application->applicationScreenSizeChanged(width, height);
    }
}

void JNICALL nativeRender(JNIEnv*, jclass, jfloat seconds)
{
    RendererState& state = rendererState();
    float step = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, kLongestFrameSeconds) : 0.0f;
    engine::Director::getInstance()->mainLoop(step);
    if (state.width > 0) {
        // Into the surface's own framebuffer, which the GL surface view has bound.
        engine::Drawing::drawRunningScene(state.renderer, state.width, state.height);
    }
}

// Fingers arrive in window pixels, y down, as parallel arrays of identifiers and places.
std::vector<engine::TouchPoint> touchPoints(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    std::vector<engine::TouchPoint> points;
    if (!ids || !xs || !ys) {
        return points;
    }
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < count || env->GetArrayLength(ys) < count) {
        engine::logWarning("jni: touch arrays of different lengths ignored");
        return points;
    }
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> xValues(static_cast<std::size_t>(count));
    std::vector<jfloat> yValues(static_cast<std::size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (JniHelper::clearException(env)) {
        return points;
    }
    for (jsize i = 0; i < count; ++i) {
        auto at = static_cast<std::size_t>(i);
        points.push_back({idValues[at], xValues[at], yValues[at]});
    }
    return points;
}

void JNICALL nativeTouchesBegin(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesBegan(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesMove(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesMoved(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesEnd(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesEnded(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesCancelled(touchPoints(env, ids, xs, ys));
}

// The activity's pause and resume, each once per change: the save, the reminders and the stopped
// frame loop going away; the offline credit and the welcome back on return.
void JNICALL nativeOnPause(JNIEnv*, jclass)
{
    RendererState& state = rendererState();
    if (state.lifecycle) {
        state.lifecycle->background();
    }
}

void JNICALL nativeOnResume(JNIEnv*, jclass)
{
    RendererState& state = rendererState();
    if (state.lifecycle) {
        state.lifecycle->foreground();
    }
}

bool isFolder(const std::string& path)
{
    std::error_code problem;
    return std::filesystem::is_directory(path, problem);
}

// Points the bundled files at the assets: the phone's asset manager when there is one, else a
// folder, else an app package or zip archive. False, with one line, when they cannot be opened.
bool openAssets([[maybe_unused]] JNIEnv* env, jobject assetManager, const std::string& assets)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
#ifdef __ANDROID__
    if (assetManager) {
        AAssetManager* manager = AAssetManager_fromJava(env, assetManager);
        if (!manager) {
            engine::logError("jni: the asset manager given is not one; the file paths are left as they were");
            return false;
        }
        files->setResourceSource(std::make_shared<engine::AssetManagerFileSource>(manager));
        return true;
    }
#else
    if (assetManager) {
        engine::logInfo("jni: an asset manager is only read on Android; the assets come from \"%s\"",
                        assets.c_str());
    }
#endif
    if (assets.empty()) {
        engine::logError("jni: no assets given; the file paths are left as they were");
        return false;
    }
    if (isFolder(assets)) {
        files->setResourceRoot(assets);
        return true;
    }
    // The file seam says why an archive cannot be opened, and changes nothing then.
    return files->setResourceArchive(assets, kArchiveAssetsFolder);
}

// Where the app's assets are and where its private files go, said by the shell before its first
// surface. On the phone a non-null asset manager reads the assets of the app's package; otherwise
// `assets` is a folder, used as it is, or an app package or zip archive whose assets lie under
// "assets/" inside it. False (one line, nothing changed) when no writable folder is given or the
// assets cannot be opened.
jboolean JNICALL nativeSetFilePaths(JNIEnv* env, jclass, jobject assetManager, jstring assets,
                                    jstring writableDir)
{
    const std::string assetsPath = JniHelper::toString(env, assets);
    const std::string writable = JniHelper::toString(env, writableDir);
    if (writable.empty()) {
        engine::logError("jni: no writable folder given; the file paths are left as they were");
        return JNI_FALSE;
    }
    if (!openAssets(env, assetManager, assetsPath)) {
        return JNI_FALSE;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable);
    engine::logInfo("jni: private files in %s", files->getWritablePath().c_str());
    return JNI_TRUE;
}

char* text(const char* literal)
{
    return const_cast<char*>(literal);
}

template <typename Function> void* entry(Function function)
{
    return reinterpret_cast<void*>(function);
}

bool registerRendererNatives(JNIEnv* env)
{
    const JNINativeMethod renderer[] = {
        {text("nativeSurfaceCreated"), text("()V"), entry(&nativeSurfaceCreated)},
        {text("nativeSurfaceChanged"), text("(II)V"), entry(&nativeSurfaceChanged)},
        {text("nativeRender"), text("(F)V"), entry(&nativeRender)},
        {text("nativeTouchesBegin"), text("([I[F[F)V"), entry(&nativeTouchesBegin)},
        {text("nativeTouchesMove"), text("([I[F[F)V"), entry(&nativeTouchesMove)},
        {text("nativeTouchesEnd"), text("([I[F[F)V"), entry(&nativeTouchesEnd)},
        {text("nativeTouchesCancel"), text("([I[F[F)V"), entry(&nativeTouchesCancel)},
        {text("nativeOnPause"), text("()V"), entry(&nativeOnPause)},
        {text("nativeOnResume"), text("()V"), entry(&nativeOnResume)},
    };
    return JniHelper::registerNatives(env, classPath("QuillstoneRenderer"), renderer,
                                      static_cast<int>(std::size(renderer)));
}

bool registerFileNatives(JNIEnv* env)
{
    const JNINativeMethod main[] = {
        {text("nativeSetFilePaths"), text("(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;)Z"),
         entry(&nativeSetFilePaths)},
    };
    return JniHelper::registerNatives(env, classPath("Quillstone77"), main,
                                      static_cast<int>(std::size(main)));
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JniHelper::kVersion) != JNI_OK || !env) {
        return JNI_ERR;
    }
    JniHelper::setJavaVM(vm);
    AppStoreUtil_Android::sharedInstance();
    static EngineExt::JniNativeInterface bridge(classPath("Quillstone77"));
    EngineExt::NativeInterface::setBackend(&bridge);
    int classes = AppStoreUtilJni::registerShellNatives(env, kPackagePath);
    bool renderer = registerRendererNatives(env);
    bool filePaths = registerFileNatives(env);
    engine::logInfo("jni: loaded; native methods of %d of %d shell classes, %s renderer and %s file paths "
                    "registered",
                    classes, AppStoreUtilJni::kShellClassCount, renderer ? "the" : "no",
                    filePaths ? "the" : "no");
    return JniHelper::kVersion;
}
