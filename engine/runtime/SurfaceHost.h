#pragma once

#include <functional>
#include <memory>

namespace mw {

class Application;

/// What a host whose rendering context can be lost (a GL surface that goes
/// away while the application is in the background) does when its surface
/// comes up, changes size, and when the game has ended.
///
/// The application is launched by the first surface of a real size (both
/// sides above 0 pixels): that sets the director's frame size, creates the
/// application and runs it (its launch sequence follows). A surface of no
/// size launches nothing; the launch waits for its first real size change.
///
/// A surface created after the launch means the context was recreated: every
/// cached texture is uploaded again to the current renderer and
/// kComeToForegroundNotification is posted with no object. It creates nothing
/// and changes no game state; the frame follows the new surface's size.
///
/// Main thread (the host's render thread) only.
class SurfaceHost {
public:
    /// Posted after the textures of a recreated context are back.
    static constexpr const char* kComeToForegroundNotification = "event_come_to_foreground";

    /// Makes the application object; called once per launch. The host owns it.
    using ApplicationFactory = std::function<Application*()>;

    explicit SurfaceHost(ApplicationFactory factory);
    ~SurfaceHost();
    SurfaceHost(const SurfaceHost&) = delete;
    SurfaceHost& operator=(const SurfaceHost&) = delete;

    /// A new rendering context with a surface of widthPixels × heightPixels.
    /// false only when it was to launch the application and could not.
    bool surfaceCreated(int widthPixels, int heightPixels);
    /// The surface is now widthPixels × heightPixels (same context): the
    /// frame follows it, or the launch that waited for a real size runs. A
    /// size of 0 or less on either side is ignored. false as surfaceCreated.
    bool surfaceChanged(int widthPixels, int heightPixels);

    /// The game has ended (the director was asked to end): the stage is
    /// emptied, the application destroyed and the texture, frame and
    /// animation caches dropped. The next surface created launches anew.
    void end();

    /// The application, or null before the launch and after `end`; owned by this host.
    Application* getApplication() const { return application_.get(); }

private:
    bool launch(int widthPixels, int heightPixels);

    ApplicationFactory factory_;
    std::unique_ptr<Application> application_;
    bool hasSurface_ = false; // a context exists whose launch waits for a real size
};

} // namespace mw
