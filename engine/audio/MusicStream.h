#pragma once

#include <memory>
#include <vector>

#include "engine/audio/VorbisStream.h"

namespace mw {

/// The music track as it plays: decoded a chunk at a time from its stream
/// (never whole), at the output's rate, and looped without a gap (the last
/// frame of the file runs straight into the first).
class MusicStream {
public:
    MusicStream(std::unique_ptr<VorbisStream> stream, bool loop);

    /// Adds gain × the next frames frames, at outputRate frames a second, to
    /// out (interleaved stereo). False once a track that does not loop has
    /// ended, or the stream cannot go on (what it wrote is still good).
    bool mixInto(float* out, int frames, int outputRate, float gain);

private:
    /// Decodes the next chunk behind the last frame read. False at the end.
    bool refill();

    std::unique_ptr<VorbisStream> stream_;
    bool loop_;
    int channels_;              // samples a frame in buffer_
    std::vector<float> buffer_; // the previous chunk's last frame, then the new chunk
    int count_ = 0;             // frames in buffer_
    double position_ = 0.0;     // in buffer_'s frames
    bool ending_ = false;       // the silent frame after the end is in buffer_
};

} // namespace mw
