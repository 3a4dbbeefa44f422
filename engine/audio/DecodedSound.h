#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mw {

/// A whole sound decoded into floats (mono or stereo, as the file is), as
/// effects are kept: decoded once, then read by any number of plays at the
/// same time.
class DecodedSound {
public:
    /// Longest sound decoded, in seconds; a longer one is cut there (logged),
    /// which bounds what a damaged or hostile file can make us allocate.
    /// Effects last seconds; the longest files decoded whole are music
    /// tracks preloaded as effects (about half a minute).
    static constexpr int kMaxSeconds = 120;

    /// Decodes the whole Ogg Vorbis file in data. Null, with error set, when
    /// it cannot be opened or holds no frame. Damage after the first frames
    /// ends the sound there.
    static std::shared_ptr<const DecodedSound> decode(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                                      std::string& error);

    /// Frames a second of the file.
    int getSampleRate() const { return sampleRate_; }
    /// Samples a frame: 1 or 2 (interleaved).
    int getChannels() const { return channels_; }
    /// Frames of sound (at least 1).
    int getFrameCount() const { return frameCount_; }
    /// getFrameCount() frames, then one silent frame, so that a play that
    /// ends fades its last frame toward silence.
    const float* getFrames() const { return samples_.data(); }

private:
    DecodedSound(int sampleRate, int channels, int frameCount, std::vector<float> samples);

    int sampleRate_;
    int channels_;
    int frameCount_;
    std::vector<float> samples_;
};

} // namespace mw
