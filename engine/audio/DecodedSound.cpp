/*
 * Decodes a whole Vorbis stream into one block of interleaved float samples, chunk by chunk up to
 * a length cap, and hands it out as a shared immutable sound.
 */
#include "engine/audio/DecodedSound.h"

#include "engine/audio/VorbisStream.h"
#include "engine/base/Log.h"

namespace mw {

namespace {
constexpr int kChunkFrames = 4096;
}

DecodedSound::DecodedSound(int sampleRate, int channels, int frameCount, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), frameCount_(frameCount), samples_(std::move(samples))
{
}

std::shared_ptr<const DecodedSound> DecodedSound::decode(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                                         std::string& error)
{
    std::unique_ptr<VorbisStream> stream = VorbisStream::open(std::move(data), error);
    if (!stream) {
        return nullptr;
    }
    const std::size_t maxFrames = static_cast<std::size_t>(kMaxSeconds) * static_cast<std::size_t>(stream->getSampleRate());
    const auto channels = static_cast<std::size_t>(stream->getChannels());
    std::vector<float> samples;
    std::size_t frames = 0;
    for (;;) {
        // Makes room for a full chunk past the frames kept so far; growing may move the buffer, so
        // the write pointer is worked out afresh each round.
        samples.resize(channels * (frames + kChunkFrames));
        const int got = stream->read(samples.data() + channels * frames, kChunkFrames);
        frames += static_cast<std::size_t>(got);
        // A short read ends the stream: 5000 frames come as 4096, then 904.
        if (got < kChunkFrames) {
            break;
        }
        if (frames >= maxFrames) {
            MW_LOGW("sound cut after %d seconds", kMaxSeconds);
            frames = maxFrames;
            break;
        }
    }
    if (frames == 0) {
        error = "no sound in the stream";
        return nullptr;
    }
    // Cutting first drops the unread tail, so the added frame is truly zero: 5000 stereo frames go
    // from 16384 floats to 10000, then 10002. The frame count passed on leaves this silent frame
    // out.
    samples.resize(channels * frames);
    samples.resize(channels * (frames + 1), 0.0f);
    samples.shrink_to_fit();
    return std::shared_ptr<const DecodedSound>(new DecodedSound(stream->getSampleRate(), stream->getChannels(),
                                                                static_cast<int>(frames), std::move(samples)));
}

} // namespace mw
