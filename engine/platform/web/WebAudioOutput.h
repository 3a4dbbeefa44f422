#pragma once

// How a web host plays the game's sound:
//
//   auto mixer = std::make_unique<mw::MixerAudioEngine>(mw::WebAudioOutput::kPreferredRate);
//   auto output = std::make_unique<mw::WebAudioOutput>(*mixer);   // #include this header and
//                                                                  // engine/audio/MixerAudioEngine.h
//   mw::Director::getInstance()->setAudioEngine(mixer.get());     // before the game launches
//   ... the frame loop (emscripten_set_main_loop or requestAnimationFrame) ...
//   mw::Director::getInstance()->setAudioEngine(nullptr);          // when the game is shut down:
//   output.reset();                                                // the output first,
//   mixer.reset();                                                 // then the mixer
//
// Both live as long as the game runs, typically for the page's life (the
// main loop never returns), so they are usually kept in the host's state
// object rather than on the stack of main.
//
// Link the program with `--js-library engine/platform/web/web_audio.js`
// (path from the source root); in CMake:
//
//   target_sources(<host> PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/web/WebAudioOutput.cpp)
//   target_link_options(<host> PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js")
//   set_property(TARGET <host> APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js)
//
// No exported functions, threads or cross-origin isolation are needed: the
// page calls back into the program through its function table.
//
// Lifetime: the output must not outlive the source it pulls from, and is
// neither copied nor moved (the page holds its address). Until the first
// touch, click or key on the page there is no AudioContext (browsers allow no
// sound before a gesture); that gesture makes it and starts it. Every later
// gesture resumes it if it was stopped. While the page is hidden it is
// suspended, so the game is silent and the mixer is not pulled; it resumes
// when the page is visible again. The browser's own rate may differ from
// kPreferredRate: the source is told the rate it plays at
// (SampleSource::setOutputRate) before every pull.
//
// For browser tests the page also gets `window.marblewickAudio.isRunning()`,
// `window.marblewickAudio.state()` ("none" before the first gesture, then the
// AudioContext's state) and `window.marblewickAudio.rate()` (its frames a
// second, 0 before it exists).

#include <vector>

#include "engine/audio/SampleSource.h"

namespace mw {

/// Plays a SampleSource through Web Audio: a ScriptProcessorNode on the page's
/// main thread asks for framesPerCallback frames at a time, which source
/// renders into a buffer the page reads from the program's memory.
class WebAudioOutput {
public:
    /// The rate asked of the AudioContext (frames a second).
    static constexpr int kPreferredRate = 44100;
    /// Frames a pull: about 46 ms at 44.1 kHz, which rides over a slow frame
    /// of the game on the same thread.
    static constexpr int kDefaultFramesPerCallback = 2048;

    /// Pulls from source (which must outlive this) once the page is touched.
    /// framesPerCallback is rounded down to a power of two within 256..16384,
    /// the sizes Web Audio takes.
    explicit WebAudioOutput(SampleSource& source, int framesPerCallback = kDefaultFramesPerCallback);
    /// Stops the sound, takes the page's listeners away and closes the AudioContext.
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    /// True while the AudioContext is running (made, touched, and the page visible).
    bool isRunning() const;
    /// False when the browser has no Web Audio (the game then stays silent).
    bool isAvailable() const { return handle_ != 0; }

private:
    /// Called by the page for each buffer: frames at sampleRate frames a second.
    static void pull(void* self, int frames, int sampleRate);

    SampleSource& source_;
    std::vector<float> buffer_; // interleaved stereo, read by the page
    int handle_ = 0;            // the page's name for this output; 0 when there is none
};

} // namespace mw
