#include "engine/audio/ResampledMix.h"

#include <algorithm>
#include <cmath>

namespace mw {

int mixResampled(const float* frames, int count, double& position, double step, float gain, float* out,
                 int outFrames)
{
    const double last = static_cast<double>(count - 1);
    if (step == 1.0 && position < last && position == std::floor(position)) {
        // The output's own rate: every position falls on a frame, so the
        // frames are added as they are.
        const int at = static_cast<int>(position);
        const int written = std::min(outFrames, count - 1 - at);
        const float* from = frames + 2 * at;
        for (int i = 0; i < 2 * written; ++i) {
            out[i] += gain * from[i];
        }
        position += written;
        return written;
    }
    int written = 0;
    while (written < outFrames && position < last) {
        const int at = static_cast<int>(position);
        const float t = static_cast<float>(position - at);
        const float* a = frames + 2 * at;
        out[0] += gain * (a[0] + t * (a[2] - a[0]));
        out[1] += gain * (a[1] + t * (a[3] - a[1]));
        out += 2;
        position += step;
        ++written;
    }
    return written;
}

} // namespace mw
