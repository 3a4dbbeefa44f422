#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace soundtest {

namespace fs = std::filesystem;
using testsupport::CommandResult;
using testsupport::runCommand;

inline const std::string kTool = MW_BINARY_DIR "/tools/sound/marblewick-sound";

/// A path under the test temporary folder that no other test process uses
/// (several build trees may run the suite at once).
inline fs::path privateTemp(const std::string& name)
{
    return fs::path(::testing::TempDir()) / ("marblewick-sound-" + std::to_string(::getpid()) + "-" + name);
}

inline bool haveProgram(const std::string& name) { return runCommand("command -v " + name).status == 0; }

/// Decoded mono samples in [−1, 1].
struct Decoded {
    std::vector<float> samples;
    int rate = 0;
};

/// Decodes an Ogg Vorbis file with oggdec (vorbis-tools) into 16-bit samples
/// of the first channel. Fails the test when that is not possible.
inline Decoded decodeOgg(const fs::path& ogg)
{
    Decoded decoded;
    if (!haveProgram("oggdec")) {
        ADD_FAILURE() << "oggdec (Debian package vorbis-tools) is needed to check the sounds";
        return decoded;
    }
    const fs::path wav = privateTemp(ogg.stem().string() + ".wav");
    const CommandResult r = runCommand("oggdec -Q -o '" + wav.string() + "' '" + ogg.string() + "'");
    if (r.status != 0) {
        ADD_FAILURE() << "oggdec failed on " << ogg << ": " << r.output;
        return decoded;
    }
    std::ifstream in(wav, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(wav);
    const auto le16 = [&](std::size_t at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
    const auto le32 = [&](std::size_t at) {
        return static_cast<std::size_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    int channels = 1;
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const std::size_t size = le32(pos + 4);
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0) {
            channels = le16(pos + 10);
            decoded.rate = static_cast<int>(le32(pos + 12));
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            const std::size_t end = std::min(bytes.size(), pos + 8 + size);
            for (std::size_t at = pos + 8; at + 2 * channels <= end; at += 2 * channels) {
                decoded.samples.push_back(static_cast<std::int16_t>(le16(at)) / 32768.0f);
            }
            break;
        }
        pos += 8 + size + (size & 1);
    }
    if (decoded.samples.empty()) {
        ADD_FAILURE() << "no samples decoded from " << ogg;
    }
    return decoded;
}

inline float peak(const std::vector<float>& s)
{
    float p = 0;
    for (float v : s) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

/// Root mean square of count samples from first.
inline double rms(const std::vector<float>& s, std::size_t first, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = first; i < first + count && i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

/// Checks that a loop runs on from its last sample into its first as smoothly
/// as it runs anywhere inside (the jump over the seam is no bigger than the
/// steps between neighbouring samples usually are, their 99.9th percentile),
/// and that it does not fall silent before it starts again.
inline void expectSeamless(const std::vector<float>& s, const std::string& what)
{
    ASSERT_GT(s.size(), 4410u) << what;
    std::vector<float> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) {
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    }
    const std::size_t rank = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
    const float usual = std::max(steps[rank], 0.002f);
    const float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, usual) << what << ": the loop jumps from " << s.back() << " to " << s.front();

    const std::size_t window = 4410; // the last 100 ms at 44.1 kHz
    EXPECT_GT(rms(s, s.size() - window, window), 0.003) << what << ": the loop ends in a gap of silence";
}

} // namespace soundtest
