// libFuzzer target: an Ogg Vorbis file as the mixer meets it, decoded whole
// as an effect and streamed as looping music at another rate. Nothing may
// crash or grow without bound.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/VorbisStream.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int kBlock = 4096;
    constexpr int kBlocks = 4;
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    std::string error;
    mw::DecodedSound::decode(bytes, error);
    if (auto stream = mw::VorbisStream::open(bytes, error)) {
        mw::MusicStream music(std::move(stream), true);
        std::vector<float> out(2 * kBlock);
        for (int i = 0; i < kBlocks && music.mixInto(out.data(), kBlock, 48000, 1.0f); ++i) {
        }
    }
    return 0;
}
