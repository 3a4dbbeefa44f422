#pragma once

namespace mw {

/// Base of the application object: the engine calls it when the application
/// has launched and when it goes to and comes back from the background.
/// Exactly one exists at a time; `getInstance` returns it.
class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    /// The live application object, or null.
    static Application* getInstance();

    /// Sets up the first scene; false aborts the run.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background (window minimised, activity paused).
    virtual void applicationDidEnterBackground() = 0;
    /// The application came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Starts the application: calls `applicationDidFinishLaunching` and returns
    /// its result. The host drives the frames afterwards.
    bool run();
};

} // namespace mw
