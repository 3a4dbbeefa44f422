#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace mw {

AudioLimiter::AudioLimiter(int sampleRate, int channels, float gain)
    : channels_(std::max(1, channels)), gain_(gain),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))),
      lookAhead_(std::max<std::size_t>(1, static_cast<std::size_t>(kLookAheadSeconds * static_cast<float>(sampleRate)))),
      delayed_(lookAhead_ * static_cast<std::size_t>(channels_), 0.0f), needed_(lookAhead_ + 1, 1.0f)
{
}

void AudioLimiter::process(float* samples, std::size_t frames)
{
    const auto channels = static_cast<std::size_t>(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels;
        float peak = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) {
            frame[c] *= gain_;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        // The frame arriving now needs its reduction by the time it leaves,
        // lookAhead_ frames later; the frame leaving now needs what every
        // frame still in the delay asks, so that none of them overshoots.
        needed_[at_ % needed_.size()] = peak > kCeiling ? kCeiling / peak : 1.0f;
        const float target = *std::min_element(needed_.begin(), needed_.end());
        reduction_ = target < reduction_ ? target : reduction_ + (target - reduction_) * release_;
        float* slot = delayed_.data() + (at_ % lookAhead_) * channels;
        for (std::size_t c = 0; c < channels; ++c) {
            const float leaving = slot[c];
            slot[c] = frame[c];
            frame[c] = leaving * reduction_;
        }
        ++at_;
    }
}

} // namespace mw
