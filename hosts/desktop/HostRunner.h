#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HostOptions.h"
#include "HostScript.h"

namespace mw {
class Application;
class Renderer;
class TableHostBridge;
} // namespace mw

/// Runs the game on the desktop: sets up the engine's services (SDL window,
/// renderer, audio, the desktop host bridge; or an off-screen frame when
/// headless), launches the application and drives its frames, playing the
/// script's input and taking its screenshots.
///
/// A script's input for tick N reaches the game just before frame N (as a
/// device delivers touches between frames); its screenshots and quit come
/// after frame N. The first scene comes on the stage during frame 0, so input
/// at tick 0 finds nobody.
///
/// Time: a window's frames get the real time elapsed (at most 0.1 s); headless
/// frames get exactly 1/60 s and the game's clock is fixed at the seed plus the
/// seconds played, so a headless run is the same on every machine. The seed
/// (default 1 when headless) goes to srand48 and the game's clock before the
/// application is created.
class HostRunner {
public:
    /// Makes the application object; the runner owns it.
    using ApplicationFactory = std::function<mw::Application*()>;

    /// The host class whose static methods the game calls.
    static constexpr const char* kHostClass = "com/quillbox/games/marblewick/MarblewickAnd";
    /// What contactUs opens.
    static constexpr const char* kContactUrl = "mailto:support@quillbox.games?subject=Marblewick";
    /// The seed of a headless run that names none.
    static constexpr long kHeadlessSeed = 1;

    /// options must carry the resource and writable folders.
    HostRunner(HostOptions options, HostScript script, std::string version, ApplicationFactory factory);
    ~HostRunner();

    /// Runs until the end, holding the writable directory's lock; returns the
    /// exit status: 0, or 1 when the run could not start (also when another
    /// game holds that directory) or a screenshot could not be written.
    int run();

private:
    int runHeadless();
    int runWindowed();
    void registerHost(mw::TableHostBridge& bridge, std::function<void()> shake);
    bool launch();
    bool finished(long long tick) const;
    /// Plays this tick's input; the commands after the frame come next.
    void playInput(long long tick);
    /// Takes this tick's screenshots; false when the script quits here.
    bool afterFrame(long long tick, mw::Renderer& renderer);
    void shutDown();

    HostOptions options_;
    HostScript script_;
    std::string version_;
    ApplicationFactory factory_;
    std::unique_ptr<mw::Application> application_;
    std::size_t nextCommand_ = 0;
    bool screenshotFailed_ = false;
};
