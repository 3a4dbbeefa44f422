/*
 * Plays one decoded sound into a stereo mix, with position_ carrying the place in the sound from
 * one call to the next. A play that does not loop is a single resampling pass. A looping one moves
 * between the body of the sound, the seam from last frame to first, and the wrap back to the
 * start.
 */
#include "engine/audio/EffectVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/ResampledMix.h"

namespace mw {

EffectVoice::EffectVoice(unsigned int id, std::shared_ptr<const DecodedSound> sound, bool loop)
    : id_(id), sound_(std::move(sound)), loop_(loop)
{
}

void EffectVoice::mixInto(float* out, int frames, int outputRate)
{
    const float* samples = sound_->getFrames();
    const int channels = sound_->getChannels();
    const int count = sound_->getFrameCount();
    const double step = static_cast<double>(sound_->getSampleRate()) / static_cast<double>(outputRate);
    if (!loop_) {
        // The silent frame after the sound lets the last one fade out.
        ended_ = mixResampled(samples, channels, count + 1, position_, step, 1.0f, out, frames) < frames;
        return;
    }
    int done = 0;
    while (done < frames) {
        if (position_ < static_cast<double>(count - 1)) {
            done += mixResampled(samples, channels, count, position_, step, 1.0f, out + 2 * done, frames - done);
        } else if (position_ >= static_cast<double>(count)) {
            // The overshoot is kept so that the loop does not drift: with 100 frames, position
            // 100.5 goes on at 0.5.
            position_ = std::fmod(position_, static_cast<double>(count));
        } else {
            // Between the last frame and the first: the seam of the loop.
            const float* last = samples + channels * (count - 1);
            // Room for two stereo frames. A one-frame loop comes here too, with that frame on both
            // sides.
            float seam[4];
            std::copy(last, last + channels, seam);
            std::copy(samples, samples + channels, seam + channels);
            double local = position_ - static_cast<double>(count - 1);
            done += mixResampled(seam, channels, 2, local, step, 1.0f, out + 2 * done, frames - done);
            position_ = local + static_cast<double>(count - 1);
        }
    }
}

} // namespace mw
