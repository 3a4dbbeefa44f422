#include "engine/audio/ResampledMix.h"

namespace mw {

int mixResampled(const float* frames, int count, double& position, double step, float gain, float* out,
                 int outFrames)
{
    const double last = static_cast<double>(count - 1);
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
