/*
 * Keeps a window of decoded frames and resamples from it, refilling when the two frames around
 * position_ no longer both lie inside. Each new window starts with the last frame of the one
 * before, which joins chunk to chunk, and the end of a looping file to its start, without a gap.
 */
#include "engine/audio/MusicStream.h"

#include "engine/audio/ResampledMix.h"

#include <algorithm>

namespace mw {

namespace {
constexpr int kChunkFrames = 2048;
}

MusicStream::MusicStream(std::unique_ptr<VorbisStream> stream, bool loop)
    : stream_(std::move(stream)), loop_(loop), channels_(stream_->getChannels()),
      buffer_(static_cast<std::size_t>(channels_) * (kChunkFrames + 1), 0.0f)
{
}

bool MusicStream::mixInto(float* out, int frames, int outputRate, float gain)
{
    const double step = static_cast<double>(stream_->getSampleRate()) / static_cast<double>(outputRate);
    int done = 0;
    while (done < frames) {
        done += mixResampled(buffer_.data(), channels_, count_, position_, step, gain, out + 2 * done, frames - done);
        if (done < frames && !refill()) {
            return false;
        }
    }
    return true;
}

bool MusicStream::refill()
{
    if (ending_) {
        return false;
    }
    int kept = 0;
    if (count_ > 0) {
        // The frame the interpolation still needs leads the next chunk.
        std::copy_n(buffer_.begin() + channels_ * (count_ - 1), channels_, buffer_.begin());
        // After a full first chunk of 2048 frames, 2047.25 becomes 0.25, counted from the frame
        // just moved to the front.
        position_ -= static_cast<double>(count_ - 1);
        kept = 1;
    }
    float* chunk = buffer_.data() + channels_ * kept;
    int got = stream_->read(chunk, kChunkFrames);
    if (got == 0 && loop_ && stream_->rewind()) {
        got = stream_->read(chunk, kChunkFrames);
    }
    // One silent frame lets the last real one fade out; the next refill then reports the end.
    if (got == 0) {
        std::fill_n(chunk, channels_, 0.0f);
        got = 1;
        ending_ = true;
    }
    count_ = kept + got;
    return true;
}

} // namespace mw
