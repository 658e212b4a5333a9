// The library's natives called as the Java shell calls them: the renderer's (the static natives of
// QuillstoneRenderer, on the renderer thread, as a GL surface view's renderer calls them) and the
// main class's nativeSetFilePaths. Each call answers false when the method is missing or a Java
// exception came out of it (described on standard error and cleared).
#pragma once

#include <jni.h>
#include <string>
#include <vector>

namespace jnitest {

// A finger as the shell reports it: its pointer id and its place in surface pixels, y down.
struct Finger {
    int id = 0;
    float x = 0;
    float y = 0;
};

enum class TouchPhase { Begin, Move, End, Cancel };

class ShellNatives {
public:
    explicit ShellNatives(JNIEnv* env);
    ~ShellNatives();
    ShellNatives(const ShellNatives&) = delete;
    ShellNatives& operator=(const ShellNatives&) = delete;

    // Whether every native was found.
    bool isComplete() const { return m_complete; }

    bool surfaceCreated();
    bool surfaceChanged(int pixelsWide, int pixelsHigh);
    bool render(float seconds);
    bool touches(TouchPhase phase, const std::vector<Finger>& fingers);
    bool pause();
    bool resume();
    // The shell's word on where the files are; `answer` receives the native's boolean. A null
    // `assetManager` and empty texts pass as Java nulls.
    bool setFilePaths(jobject assetManager, const std::string& assets, const std::string& writableDir,
                      bool* answer);

private:
    jmethodID find(jclass owner, const char* name, const char* signature);
    bool done();

    JNIEnv* m_env;
    jclass m_renderer = nullptr;
    jclass m_main = nullptr;
    bool m_complete = true;
    jmethodID m_surfaceCreated = nullptr;
    jmethodID m_surfaceChanged = nullptr;
    jmethodID m_render = nullptr;
    jmethodID m_touches[4] = {};
    jmethodID m_pause = nullptr;
    jmethodID m_resume = nullptr;
    jmethodID m_setFilePaths = nullptr;
};

} // namespace jnitest
