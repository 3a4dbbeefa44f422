#pragma once

namespace mw {

/// Adds gain × the frames frames[0, count) (channels 1 or 2, interleaved; a
/// mono frame goes to both sides) to out (interleaved stereo), reading from
/// position on in steps of step source frames per output frame and
/// interpolating linearly between the two frames around each position.
/// Goes on while both of those frames lie inside [0, count) and out has room
/// (outFrames frames). Returns the output frames written; position is left
/// at the first position not written.
int mixResampled(const float* frames, int channels, int count, double& position, double step, float gain, float* out,
                 int outFrames);

} // namespace mw
