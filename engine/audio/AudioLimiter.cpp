#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace mw {

AudioLimiter::AudioLimiter(int sampleRate, int channels, float gain)
    : channels_(std::max(1, channels)), gain_(gain),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))),
      lookAhead_(std::max<std::size_t>(1, static_cast<std::size_t>(kLookAheadSeconds * static_cast<float>(sampleRate)))),
      delayed_(lookAhead_ * static_cast<std::size_t>(channels_), 0.0f), candidates_(lookAhead_ + 1)
{
}

float AudioLimiter::smallestNeeded(float needed)
{
    // A queue of the frames whose needs may still be the smallest, their
    // needs rising from front to back: the front leaves once its frame is
    // out of the window, and a new need retires every larger one before it
    // (it outlasts them). Frames before the first need nothing (1), which
    // the queue's smallest never exceeds.
    const std::size_t window = lookAhead_ + 1;
    if (queued_ > 0 && candidates_[front_].frame + window <= at_) {
        front_ = (front_ + 1) % window;
        --queued_;
    }
    while (queued_ > 0 && candidates_[(front_ + queued_ - 1) % window].needed >= needed) {
        --queued_;
    }
    candidates_[(front_ + queued_) % window] = {at_, needed};
    ++queued_;
    return candidates_[front_].needed;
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
        const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
        const float target = smallestNeeded(needed);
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
