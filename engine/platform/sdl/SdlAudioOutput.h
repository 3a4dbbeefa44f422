#pragma once

#include <SDL_audio.h>

#include <memory>

#include "engine/audio/SampleSource.h"

namespace mw {

/// Plays a SampleSource (the engine's mixer) on SDL's audio device: SDL's
/// audio thread pulls float stereo frames from the source at the device's own
/// rate, which the source is told before the first pull.
///
/// Lifetime: the source must outlive the output; destroying the output stops
/// the pulls (no pull runs once the destructor has returned) and closes the
/// device. Which device SDL opens follows its usual settings
/// (SDL_AUDIODRIVER; the "disk" driver writes the sound to SDL_DISKAUDIOFILE).
class SdlAudioOutput {
public:
    /// The rate asked of the device (frames a second); the device may give another.
    static constexpr int kPreferredRate = 44100;
    /// Frames a pull: about 23 ms at 44.1 kHz.
    static constexpr int kFramesPerPull = 1024;

    /// Opens the default audio device for source and starts pulling. Null,
    /// with a log line, when SDL has no audio device (the game then stays
    /// silent).
    static std::unique_ptr<SdlAudioOutput> open(SampleSource& source);

    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// The device's rate, frames a second.
    int getRate() const { return rate_; }

private:
    explicit SdlAudioOutput(SampleSource& source) : source_(source) {}
    /// SDL's callback, on its audio thread.
    static void pull(void* self, Uint8* stream, int bytes);

    SampleSource& source_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};

} // namespace mw
