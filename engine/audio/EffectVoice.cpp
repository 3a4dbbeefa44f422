#include "engine/audio/EffectVoice.h"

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
    const int count = sound_->getFrameCount();
    const double step = static_cast<double>(sound_->getSampleRate()) / static_cast<double>(outputRate);
    if (!loop_) {
        // The silent frame after the sound lets the last one fade out.
        ended_ = mixResampled(samples, count + 1, position_, step, 1.0f, out, frames) < frames;
        return;
    }
    int done = 0;
    while (done < frames) {
        if (position_ < static_cast<double>(count - 1)) {
            done += mixResampled(samples, count, position_, step, 1.0f, out + 2 * done, frames - done);
        } else if (position_ >= static_cast<double>(count)) {
            position_ = std::fmod(position_, static_cast<double>(count));
        } else {
            // Between the last frame and the first: the seam of the loop.
            const float* last = samples + 2 * (count - 1);
            const float seam[4] = {last[0], last[1], samples[0], samples[1]};
            double local = position_ - static_cast<double>(count - 1);
            done += mixResampled(seam, 2, local, step, 1.0f, out + 2 * done, frames - done);
            position_ = local + static_cast<double>(count - 1);
        }
    }
}

} // namespace mw
