#include "engine/audio/VorbisStream.h"

#include <climits>

#include "engine/audio/VorbisCommentCheck.h"
#include "engine/base/Log.h"

// Declarations only: StbVorbis.cpp compiles the decoder, with these settings.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#define STB_VORBIS_HEADER_ONLY
#if __has_include(<stb_vorbis.h>)
#include <stb_vorbis.h>
#else
#include <stb_vorbis.c>
#endif

namespace mw {

namespace {
// Rates outside these are a damaged header, not a file anyone made.
constexpr unsigned int kMinRate = 1000;
constexpr unsigned int kMaxRate = 192000;
// Room for the decoder of usual files (about 200 KiB at 44.1 or 48 kHz,
// mono or stereo) with plenty to spare for larger codebooks.
constexpr int kArenaBytes = 1 << 20;
} // namespace

std::unique_ptr<VorbisStream> VorbisStream::open(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                                 std::string& error)
{
    if (!data || data->empty()) {
        error = "no data";
        return nullptr;
    }
    if (data->size() > static_cast<std::size_t>(INT_MAX)) {
        error = "too large";
        return nullptr;
    }
    if (!vorbisCommentHeaderIsWhole(data->data(), data->size(), error)) {
        return nullptr;
    }
    // Every allocation of the decoder comes from this arena, so that a damaged
    // header promising enormous tables fails at once instead of taking
    // memory and time.
    auto arena = std::make_unique<char[]>(kArenaBytes);
    const stb_vorbis_alloc bounds{arena.get(), kArenaBytes};
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(data->data(), static_cast<int>(data->size()), &code, &bounds);
    if (vorbis == nullptr) {
        error = formatString("not an Ogg Vorbis stream (stb_vorbis error %d)", code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.sample_rate < kMinRate || info.sample_rate > kMaxRate) {
        error = formatString("unusable stream (%d channels at %u Hz)", info.channels, info.sample_rate);
        stb_vorbis_close(vorbis);
        return nullptr;
    }
    return std::unique_ptr<VorbisStream>(new VorbisStream(std::move(data), std::move(arena), vorbis));
}

VorbisStream::VorbisStream(std::shared_ptr<const std::vector<std::uint8_t>> data, std::unique_ptr<char[]> arena,
                           stb_vorbis* vorbis)
    : data_(std::move(data)), arena_(std::move(arena)), vorbis_(vorbis)
{
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    sampleRate_ = static_cast<int>(info.sample_rate);
    channels_ = info.channels == 1 ? 1 : 2;
}

VorbisStream::~VorbisStream() { stb_vorbis_close(vorbis_); }

int VorbisStream::read(float* out, int frames)
{
    if (ended_ || frames <= 0) {
        return 0;
    }
    const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out, channels_ * frames);
    if (got < frames) {
        ended_ = true;
    }
    return got;
}

bool VorbisStream::rewind()
{
    if (stb_vorbis_seek_start(vorbis_) == 0) {
        ended_ = true;
        return false;
    }
    ended_ = false;
    return true;
}

} // namespace mw
