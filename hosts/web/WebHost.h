#pragma once

#include <memory>
#include <string>

#include "engine/runtime/FixedStepTimer.h"
#include "engine/runtime/SurfaceHost.h"
#include "engine/runtime/TableHostBridge.h"

namespace mw {
class DirectoryLock;
class Gles2Renderer;
class MixerAudioEngine;
class WebAudioOutput;
class WebCanvas;
class WebInput;
} // namespace mw

/// The game in a page: the canvas with its WebGL context and the GLES2
/// renderer, the page's input, the host's services (links open in a new tab),
/// and the frames the browser asks for (requestAnimationFrame), each running
/// the ticks of 1/60 s the time since the last one owes (at most
/// `kMostTicksPerFrame`; the time the page was hidden is not played), then the
/// picture, then one step of the works off the frame. The sound is the
/// engine's mixer played through Web Audio from the first touch on.
///
/// Hidden, the game is in the background (paused, silent); shown, in the
/// foreground. A lost WebGL context draws nothing until it is back, then every
/// texture is uploaded again. Main thread only; one instance.
class WebHost {
public:
    static constexpr float kTick = 1.0f / 60.0f;
    static constexpr int kMostTicksPerFrame = 4;
    /// Where the page puts the game's files and where the saves live (IndexedDB).
    static constexpr const char* kResourceDir = "/assets";
    static constexpr const char* kWritableDir = "/saves";

    struct Options {
        std::string canvasSelector = "#canvas";
        std::string feedUrl; ///< "" fetches no feed
        std::string version;
        /// False in a second tab of the site (the first holds the saves): the
        /// game then plays without saving, as where a folder's lock is taken.
        bool saving = true;
    };

    explicit WebHost(Options options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /// Makes the canvas, the renderer and the game, and runs its launch; false
    /// (logged) when there is no WebGL or the game did not launch.
    bool start();
    /// One frame of the browser at nowSeconds (its frame clock); false once
    /// the game has ended (the quit dialog's Exit): nothing runs any more.
    bool frame(double nowSeconds);

    /// Ticks of 1/60 s run since the start.
    long long getTicks() const { return ticks_; }
    /// What the stage shows (the desktop's screenshot line: the scene and its layers by class).
    std::string describeStage() const;

private:
    void enterBackground();
    void enterForeground();
    void contextRestored();
    void resized();
    void end();

    Options options_;
    std::unique_ptr<mw::WebCanvas> canvas_;
    std::unique_ptr<mw::Gles2Renderer> renderer_;
    std::unique_ptr<mw::WebInput> input_;
    std::unique_ptr<mw::MixerAudioEngine> mixer_;
    std::unique_ptr<mw::WebAudioOutput> audioOutput_; // pulls from mixer_: made after it, gone before it
    std::shared_ptr<mw::DirectoryLock> writableLock_;
    mw::TableHostBridge bridge_;
    mw::SurfaceHost surfaceHost_;
    mw::FixedStepTimer timer_{kTick, kMostTicksPerFrame};
    long long ticks_ = 0;
    bool hidden_ = false;
    bool restartClock_ = true;
    bool ended_ = false;
};
