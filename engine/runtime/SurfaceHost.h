#pragma once

#include <functional>
#include <memory>

namespace mw {

class Application;

/// What a host whose rendering context can be lost (a GL surface that goes
/// away while the application is in the background) does each time its
/// surface comes up.
///
/// The first call sets the director's frame size, creates the application and
/// runs it (its launch sequence follows). Every later call means the context
/// was recreated: every cached texture is uploaded again to the current
/// renderer and kComeToForegroundNotification is posted with no object. A
/// later call creates nothing and changes no game state, not even the frame size.
///
/// Main thread (the host's render thread) only.
class SurfaceHost {
public:
    /// Posted after the textures of a recreated context are back.
    static constexpr const char* kComeToForegroundNotification = "event_come_to_foreground";

    /// Makes the application object; called at most once. The host owns it.
    using ApplicationFactory = std::function<Application*()>;

    explicit SurfaceHost(ApplicationFactory factory);
    ~SurfaceHost();
    SurfaceHost(const SurfaceHost&) = delete;
    SurfaceHost& operator=(const SurfaceHost&) = delete;

    /// The surface is ready, widthPixels × heightPixels. false only when the
    /// first call could not create or launch the application.
    bool surfaceCreated(int widthPixels, int heightPixels);

    /// The application, or null before the first call; owned by this host.
    Application* getApplication() const { return application_.get(); }

private:
    ApplicationFactory factory_;
    std::unique_ptr<Application> application_;
};

} // namespace mw
