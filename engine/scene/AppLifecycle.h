// Turns a host's word that the app left or came back on screen into the application's background
// and foreground calls, each once per change: a window minimised twice, or a phone's pause
// repeated, saves the game once. Going away takes every finger with it. Main thread only.
#pragma once

namespace engine {

class Application;

class AppLifecycle {
public:
    // `app` must outlive the lifecycle; it starts in the foreground.
    explicit AppLifecycle(Application& app) : m_app(app) {}

    // Cancels the fingers down and calls applicationDidEnterBackground, unless already away.
    void background();
    // Calls applicationWillEnterForeground, unless already on screen.
    void foreground();
    bool isInBackground() const { return m_inBackground; }

private:
    Application& m_app;
    bool m_inBackground = false;
};

} // namespace engine
