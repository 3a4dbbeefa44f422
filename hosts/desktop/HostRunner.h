#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HostOptions.h"
#include "HostScript.h"

#include "RunStats.h"
#include "engine/runtime/SteadyFrameClock.h"

namespace mw {
class Application;
class DirectoryLock;
class FrameClock;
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
/// Time: the game always advances in ticks of exactly 1/60 s. Headless, each
/// tick is one drawn frame. In a window the frame clock decides: each 1/60 s
/// it has run is one tick, as many as are due but at most 4 per drawn frame
/// (the rest of a stall is dropped), and one draw per frame that ran any; so
/// play in a window is the same physics as a headless run, whatever the
/// display's refresh rate. A frame whose ticks include a screenshot or a quit
/// ends with that tick. With a seed (default 1 when headless) the game's clock
/// is fixed at the seed plus the seconds played, so a run is the same on every
/// machine; the seed goes to the engine's random streams and the game's clock
/// before the application is created.
///
/// Each screenshot's log line says what the picture shows (see describeStage);
/// at exit an info line tells the longest frame and the memory in use.
class HostRunner {
public:
    /// Makes the application object; the runner owns it.
    using ApplicationFactory = std::function<mw::Application*()>;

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

    /// The clock the window's ticks come from (not owned; must outlive the
    /// run), read once per frame. Default: the system's steady clock, which
    /// also times the frames for the exit report.
    void setFrameClock(mw::FrameClock* clock) { clock_ = clock; }

    /// Ticks in a window: the most run for one drawn frame.
    static constexpr int kMostTicksPerFrame = 4;

private:
    int runHeadless();
    int runWindowed();
    void registerHost(mw::TableHostBridge& bridge, std::function<void()> shake);
    bool launch();
    bool finished(long long tick) const;
    /// Sets the game's clock for tick (when it is fixed) and plays the tick's
    /// input; the commands after the frame come next.
    void beginTick(long long tick);
    /// True when the script wants the frame drawn right after tick.
    bool endsFrame(long long tick) const;
    /// Takes this tick's screenshots; false when the script quits here (or an
    /// await gave up).
    bool afterFrame(long long tick, mw::Renderer& renderer);
    /// True when command's class is on the stage; otherwise holds the script
    /// for this frame (or gives up after HostScript::kAwaitSeconds).
    bool holdFor(const HostScript::Command& command);
    void shutDown();

    HostOptions options_;
    HostScript script_;
    std::string version_;
    ApplicationFactory factory_;
    std::shared_ptr<mw::DirectoryLock> writableLock_; // on the writable directory, shared with the game
    std::unique_ptr<mw::Application> application_;
    mw::SteadyFrameClock steadyClock_;
    mw::FrameClock* clock_ = &steadyClock_;
    RunStats stats_;
    std::size_t nextInput_ = 0;   // the next command beginTick looks at
    std::size_t nextCommand_ = 0; // the next command afterFrame looks at
    bool screenshotFailed_ = false;
    long long held_ = 0;        // frames the script's clock has stood, in all
    long long scriptTick_ = 0;  // the script's tick of this frame
    long long awaitStart_ = -1; // held_ when the current await began; -1: none
    bool holding_ = false;      // an await holds this frame's script
    bool awaitFailed_ = false;
};
