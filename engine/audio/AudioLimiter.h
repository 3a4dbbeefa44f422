#pragma once

#include <cstddef>
#include <vector>

namespace mw {

/// A look-ahead peak limiter for the mixed sound: multiplies interleaved float
/// samples by a fixed gain and, where that would take a sample past
/// kCeiling, turns the gain down just long enough (with a short look-ahead,
/// so that the peak itself already meets the lowered gain) and lets it come
/// back over kReleaseSeconds. Below the ceiling the sound passes unchanged,
/// so the volumes the game sets keep their meaning; only overlapping sounds
/// that would clip are held down. The output lags the input by the look-ahead.
class AudioLimiter {
public:
    /// The largest magnitude that leaves the limiter, to float rounding (about
    /// −0.2 dB of full scale).
    static constexpr float kCeiling = 0.98f;
    static constexpr float kLookAheadSeconds = 0.0015f;
    static constexpr float kReleaseSeconds = 0.1f;

    /// For sampleRate frames a second of channels interleaved samples, each
    /// multiplied by gain before it is limited.
    AudioLimiter(int sampleRate, int channels, float gain);

    /// Limits frames frames of interleaved samples in place.
    void process(float* samples, std::size_t frames);

    /// Frames by which the output lags the input.
    std::size_t getLookAheadFrames() const { return lookAhead_; }

    /// The gain reduction now: 1 when nothing is held down.
    float getReduction() const { return reduction_; }

private:
    int channels_;
    float gain_;
    float release_;                // share of the way back to the target per frame
    std::size_t lookAhead_;        // frames
    std::vector<float> delayed_;   // lookAhead_ frames, a ring
    /// The smallest reduction needed by the last lookAhead_ + 1 frames, needed
    /// being that of the frame arriving now (frame at_).
    float smallestNeeded(float needed);

    struct Candidate {
        std::size_t frame = 0; // its at_
        float needed = 1.0f;   // the reduction it needs
    };
    std::vector<Candidate> candidates_; // a ring of lookAhead_ + 1: queued_ of them from front_
    std::size_t front_ = 0;
    std::size_t queued_ = 0;
    std::size_t at_ = 0;           // ring position of the oldest frame
    float reduction_ = 1.0f;
};

} // namespace mw
