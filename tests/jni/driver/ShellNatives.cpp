/*
 * Looks up the shell's two classes and their static natives once, then calls each native through
 * its cached method ID. The constructor pins the classes with global references and resolves every
 * ID through one helper, which marks the object incomplete on a miss. Each call first checks its
 * own ID, then makes the JNI call, then clears any Java exception and turns it into a false
 * result. The JNIEnv is kept for the object's whole life, so construction, calls and destruction
 * belong on the thread that owns it.
 */
#include "ShellNatives.h"

#include "Jvm.h"

#include <cstdio>

namespace jnitest {
namespace {

// FindClass gives a local reference; the global one keeps the class, and so the method IDs taken
// from it, valid between calls. Null when the class is missing, with the exception cleared so that
// later JNI calls may go on.
jclass globalClass(JNIEnv* env, const std::string& name)
{
    jclass local = env->FindClass(name.c_str());
    if (!local) {
        clearJavaException(env);
        std::fprintf(stderr, "class %s not found\n", name.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

jstring javaText(JNIEnv* env, const std::string& text)
{
    return text.empty() ? nullptr : env->NewStringUTF(text.c_str());
}

} // namespace

ShellNatives::ShellNatives(JNIEnv* env)
    : m_env(env), m_renderer(globalClass(env, packagePath() + "/QuillstoneRenderer")),
      m_main(globalClass(env, packagePath() + "/Quillstone77"))
{
    m_surfaceCreated = find(m_renderer, "nativeSurfaceCreated", "()V");
    m_surfaceChanged = find(m_renderer, "nativeSurfaceChanged", "(II)V");
    m_render = find(m_renderer, "nativeRender", "(F)V");
    // In the order of TouchPhase, whose value indexes m_touches: Move is 1, so it calls
    // nativeTouchesMove.
    const char* touchNames[] = {"nativeTouchesBegin", "nativeTouchesMove", "nativeTouchesEnd",
                                "nativeTouchesCancel"};
    for (int i = 0; i < 4; ++i) {
        m_touches[i] = find(m_renderer, touchNames[i], "([I[F[F)V");
    }
    m_pause = find(m_renderer, "nativeOnPause", "()V");
    m_resume = find(m_renderer, "nativeOnResume", "()V");
    m_setFilePaths =
        find(m_main, "nativeSetFilePaths", "(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;)Z");
}

ShellNatives::~ShellNatives()
{
    for (jclass owner : {m_renderer, m_main}) {
        if (owner) {
            m_env->DeleteGlobalRef(owner);
        }
    }
}

// A null owner skips the lookup but still counts as a miss. A failed lookup leaves a Java
// exception pending, which must be cleared before the next lookup.
jmethodID ShellNatives::find(jclass owner, const char* name, const char* signature)
{
    jmethodID found = owner ? m_env->GetStaticMethodID(owner, name, signature) : nullptr;
    if (!found) {
        clearJavaException(m_env);
        std::fprintf(stderr, "native %s%s not found\n", name, signature);
        m_complete = false;
    }
    return found;
}

bool ShellNatives::done()
{
    return !clearJavaException(m_env);
}

bool ShellNatives::surfaceCreated()
{
    if (!m_surfaceCreated) {
        return false;
    }
    m_env->CallStaticVoidMethod(m_renderer, m_surfaceCreated);
    return done();
}

bool ShellNatives::surfaceChanged(int pixelsWide, int pixelsHigh)
{
    if (!m_surfaceChanged) {
        return false;
    }
    m_env->CallStaticVoidMethod(m_renderer, m_surfaceChanged, static_cast<jint>(pixelsWide),
                                static_cast<jint>(pixelsHigh));
    return done();
}

bool ShellNatives::render(float seconds)
{
    if (!m_render) {
        return false;
    }
    // A float passed through C varargs is promoted to double; the jvalue form hands it over as a
    // jfloat.
    jvalue step{};
    step.f = seconds;
    m_env->CallStaticVoidMethodA(m_renderer, m_render, &step);
    return done();
}

bool ShellNatives::touches(TouchPhase phase, const std::vector<Finger>& fingers)
{
    jmethodID method = m_touches[static_cast<int>(phase)];
    if (!method) {
        return false;
    }
    const auto count = static_cast<jsize>(fingers.size());
    // Parallel arrays: fingers (0, 10, 20) and (1, 30, 40) become ids 0, 1, xs 10, 30 and ys 20,
    // 40. No fingers still makes a call, with empty arrays.
    std::vector<jint> ids;
    std::vector<jfloat> xs;
    std::vector<jfloat> ys;
    for (const Finger& finger : fingers) {
        ids.push_back(finger.id);
        xs.push_back(finger.x);
        ys.push_back(finger.y);
    }
    jintArray idArray = m_env->NewIntArray(count);
    jfloatArray xArray = m_env->NewFloatArray(count);
    jfloatArray yArray = m_env->NewFloatArray(count);
    bool called = false;
    if (idArray && xArray && yArray) {
        m_env->SetIntArrayRegion(idArray, 0, count, ids.data());
        m_env->SetFloatArrayRegion(xArray, 0, count, xs.data());
        m_env->SetFloatArrayRegion(yArray, 0, count, ys.data());
        m_env->CallStaticVoidMethod(m_renderer, method, idArray, xArray, yArray);
        called = true;
    }
    // done() stands first so that it runs, and clears the exception, even when an array could not
    // be made.
    called = done() && called;
    for (jarray array :
         {static_cast<jarray>(idArray), static_cast<jarray>(xArray), static_cast<jarray>(yArray)}) {
        if (array) {
            m_env->DeleteLocalRef(array);
        }
    }
    return called;
}

bool ShellNatives::pause()
{
    if (!m_pause) {
        return false;
    }
    m_env->CallStaticVoidMethod(m_renderer, m_pause);
    return done();
}

bool ShellNatives::resume()
{
    if (!m_resume) {
        return false;
    }
    m_env->CallStaticVoidMethod(m_renderer, m_resume);
    return done();
}

bool ShellNatives::setFilePaths(jobject assetManager, const std::string& assets,
                                const std::string& writableDir, bool* answer)
{
    if (!m_setFilePaths) {
        return false;
    }
    jstring assetsText = javaText(m_env, assets);
    jstring writableText = javaText(m_env, writableDir);
    jboolean said =
        m_env->CallStaticBooleanMethod(m_main, m_setFilePaths, assetManager, assetsText, writableText);
    // The returned boolean means something only when this is true: JNI leaves it undefined after
    // an exception.
    bool called = done();
    for (jstring text : {assetsText, writableText}) {
        if (text) {
            m_env->DeleteLocalRef(text);
        }
    }
    *answer = said == JNI_TRUE;
    return called;
}

} // namespace jnitest
