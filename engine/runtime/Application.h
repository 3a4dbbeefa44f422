#pragma once

#include <memory>

namespace mw {

class DirectoryLock;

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

    /// The lock the host took (or tried to take) on the writable directory so
    /// that one program at a time writes there; the application keeps a share
    /// for whatever writes into that directory. Null (the default): the host
    /// takes none, as where the directory is the application's own. Set
    /// before `run`.
    void setWritableLock(std::shared_ptr<const DirectoryLock> lock) { writableLock_ = std::move(lock); }
    const std::shared_ptr<const DirectoryLock>& getWritableLock() const { return writableLock_; }

    /// Starts the application: calls `applicationDidFinishLaunching` and returns
    /// its result. The host drives the frames afterwards.
    bool run();

private:
    std::shared_ptr<const DirectoryLock> writableLock_;
};

} // namespace mw
