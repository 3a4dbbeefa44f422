#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace mw {

/// Decodes an Ogg Vorbis file held in memory (its compressed bytes) a few
/// frames at a time, as interleaved floats: mono for a mono file, else stereo
/// (channels past the second are dropped). Damage inside the file ends the
/// stream where it is found. Not thread-safe: one user at a time.
class VorbisStream {
public:
    /// Opens the stream in data (shared: it stays alive as long as the
    /// stream). Null, with error set, when the data is no Ogg Vorbis stream.
    static std::unique_ptr<VorbisStream> open(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                              std::string& error);

    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    /// Frames a second of the file.
    int getSampleRate() const { return sampleRate_; }
    /// Channels of each frame read makes: 1 or 2.
    int getChannels() const { return channels_; }

    /// Decodes up to frames frames into out (frames × getChannels() floats).
    /// Returns the frames written: fewer only at the end of the stream or at
    /// damage, 0 after it.
    int read(float* out, int frames);

    /// Goes back to the first frame. False when the stream cannot seek there
    /// (the stream then stays at its end).
    bool rewind();

private:
    VorbisStream(std::shared_ptr<const std::vector<std::uint8_t>> data, std::unique_ptr<char[]> arena,
                 stb_vorbis* vorbis);

    std::shared_ptr<const std::vector<std::uint8_t>> data_; // read by vorbis_, so it outlives it
    std::unique_ptr<char[]> arena_;                         // all of vorbis_'s memory, so it outlives it
    stb_vorbis* vorbis_;
    int sampleRate_ = 0;
    int channels_ = 0;
    bool ended_ = false;
};

} // namespace mw
