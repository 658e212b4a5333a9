// The library's entry as the shell's Java side loads it (System.loadLibrary("quillstone77")):
// JNI_OnLoad keeps the VM, makes the store, installs the JNI bridge for every call into the shell
// and registers the native methods of the shell's classes in the app's package (a build setting,
// so no symbol name depends on it). The renderer's methods drive the engine: the surface created
// and changed, one frame, the fingers, pause and resume.
#include "InApp/AppStoreUtil_Android.h"
#include "InApp/AppStoreUtil_Jni.h"
#include "Platform/GameApplication.h"
#include "Platform/NativeInterface.h"
#include "Platform/NativeInterface_Jni.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/scene/Director.h"

#include <iterator>
#include <jni.h>
#include <memory>
#include <string>
#include <vector>

#ifndef QUILL_JAVA_PACKAGE_PATH
#error "QUILL_JAVA_PACKAGE_PATH must name the app's Java package in slash form"
#endif

namespace {

using engine::jni::JniHelper;

constexpr const char* kPackagePath = QUILL_JAVA_PACKAGE_PATH;

std::string classPath(const char* name)
{
    return std::string(kPackagePath) + "/" + name;
}

// The renderer's state: the application object (made at the first surface), the GL drawing and
// the surface size in pixels.
struct RendererState {
    std::unique_ptr<GameApplication> application;
    std::unique_ptr<engine::GLRenderer> renderer;
    int width = 0;
    int height = 0;
    bool launched = false;
};

RendererState& rendererState()
{
    // Never destroyed: its GL objects cannot be freed once the surface is gone at exit.
    static RendererState* state = new RendererState();
    return *state;
}

void JNICALL nativeSurfaceCreated(JNIEnv*, jobject)
{
    // A new surface is a new GL context: what was drawn with the old one is rebuilt.
    RendererState& state = rendererState();
    state.renderer = std::make_unique<engine::GLRenderer>();
}

void JNICALL nativeSurfaceChanged(JNIEnv*, jobject, jint width, jint height)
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
    if (!state.launched) {
        state.launched = true;
        engine::Drawing::installImageLoader();
        state.application = std::make_unique<GameApplication>();
        if (!state.application->applicationDidFinishLaunching()) {
            engine::logError("jni: the application did not launch");
        }
    }
}

void JNICALL nativeRender(JNIEnv*, jobject, jfloat seconds)
{
    RendererState& state = rendererState();
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(seconds);
    if (state.renderer && state.width > 0 &&
        state.renderer->beginFrame(state.width, state.height, director->getWinSize(),
                                   engine::Color4B(0, 0, 0, 255))) {
        director->drawScene(*state.renderer);
        state.renderer->endFrame();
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

void JNICALL nativeTouchesBegin(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesBegan(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesMove(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesMoved(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesEnd(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesEnded(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeTouchesCancel(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    engine::TouchDispatcher::getInstance()->handleTouchesCancelled(touchPoints(env, ids, xs, ys));
}

void JNICALL nativeOnPause(JNIEnv*, jobject)
{
    RendererState& state = rendererState();
    if (state.application) {
        state.application->applicationDidEnterBackground();
    }
}

void JNICALL nativeOnResume(JNIEnv*, jobject)
{
    RendererState& state = rendererState();
    if (state.application) {
        state.application->applicationWillEnterForeground();
    }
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
    engine::logInfo("jni: loaded; native methods of %d of %d shell classes and %s renderer registered",
                    classes, AppStoreUtilJni::kShellClassCount, renderer ? "the" : "no");
    return JniHelper::kVersion;
}
