/*
 * Adds mono or stereo source frames to a stereo output, frame by frame where positions fall
 * exactly on frames at step 1, and by linear interpolation otherwise. Both paths stop short of the
 * last source frame, which serves only as the right-hand neighbour, and leave position where the
 * caller can carry on.
 */
#include "engine/audio/ResampledMix.h"

#include <algorithm>
#include <cmath>

namespace mw {

namespace {

// Channel c of the frame at from, for a stereo output.
template <int Channels>
float side(const float* from, int c)
{
    return Channels == 1 ? from[0] : from[c];
}

template <int Channels>
int mix(const float* frames, int count, double& position, double step, float gain, float* out, int outFrames)
{
    const double last = static_cast<double>(count - 1);
    if (step == 1.0 && position < last && position == std::floor(position)) {
        // The output's own rate: every position falls on a frame, so the
        // frames are added as they are.
        const int at = static_cast<int>(position);
        // With 5 frames, position 2 and room for 10, this gives 2: frames 2 and 3 are added and
        // position ends at 4.
        const int written = std::min(outFrames, count - 1 - at);
        const float* from = frames + Channels * at;
        for (int f = 0; f < written; ++f, from += Channels, out += 2) {
            out[0] += gain * side<Channels>(from, 0);
            out[1] += gain * side<Channels>(from, 1);
        }
        position += written;
        return written;
    }
    int written = 0;
    // A count of 0 or 1 writes nothing. The position can end beyond last: with last 4 and step 1.5
    // it goes from 3 to 4.5, and the caller carries the excess over.
    while (written < outFrames && position < last) {
        const int at = static_cast<int>(position);
        const float t = static_cast<float>(position - at);
        const float* a = frames + Channels * at;
        const float* b = a + Channels;
        for (int c = 0; c < 2; ++c) {
            out[c] += gain * (side<Channels>(a, c) + t * (side<Channels>(b, c) - side<Channels>(a, c)));
        }
        out += 2;
        position += step;
        ++written;
    }
    return written;
}

} // namespace

int mixResampled(const float* frames, int channels, int count, double& position, double step, float gain, float* out,
                 int outFrames)
{
    return channels == 1 ? mix<1>(frames, count, position, step, gain, out, outFrames)
                         : mix<2>(frames, count, position, step, gain, out, outFrames);
}

} // namespace mw
