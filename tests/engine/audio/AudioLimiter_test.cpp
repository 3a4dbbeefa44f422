#include "engine/audio/AudioLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mw {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of a sum of sines (amplitude, frequency in Hz), seconds long.
std::vector<float> tones(const std::vector<std::pair<double, double>>& parts, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate) * 2);
    for (std::size_t f = 0; f < samples.size() / 2; ++f) {
        double value = 0.0;
        for (const auto& [amplitude, hertz] : parts) {
            value += amplitude * std::sin(2.0 * kPi * hertz * static_cast<double>(f) / kRate);
        }
        samples[2 * f] = samples[2 * f + 1] = static_cast<float>(value);
    }
    return samples;
}

float peakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

TEST(AudioLimiter, BelowTheCeilingTheSoundPassesAtItsOwnLevelOnlyLate)
{
    struct Case {
        float gain;
        double amplitude;
    };
    for (const Case c : {Case{1.0f, 0.2}, Case{4.0f, 0.2}, Case{4.0f, 0.24}, Case{1.0f, 0.97}}) {
        SCOPED_TRACE(c.gain * c.amplitude);
        const std::vector<float> input = tones({{c.amplitude, 440.0}}, 0.5);
        std::vector<float> output = input;
        AudioLimiter limiter(kRate, 2, c.gain);
        limiter.process(output.data(), output.size() / 2);
        const std::size_t lag = static_cast<std::size_t>(AudioLimiter::kLookAheadSeconds * kRate) * 2;
        for (std::size_t i = lag; i < output.size(); ++i) {
            ASSERT_NEAR(output[i], input[i - lag] * c.gain, 1e-6) << "sample " << i;
        }
        EXPECT_EQ(limiter.getReduction(), 1.0f);
    }
}

TEST(AudioLimiter, OverlappingLoudSoundsStayBelowTheCeilingAndComeBackAfterwards)
{
    // Three loud tones at once, with the mixer's fourfold headroom undone:
    // more than twice full scale before the limiter.
    std::vector<float> samples = tones({{0.25, 523.0}, {0.2, 659.0}, {0.2, 784.0}}, 0.4);
    const float before = peakOf(samples) * 4.0f;
    ASSERT_GT(before, 2.0f);
    const std::vector<float> quiet = tones({{0.05, 440.0}}, 1.0);
    samples.insert(samples.end(), quiet.begin(), quiet.end());

    AudioLimiter limiter(kRate, 2, 4.0f);
    // In blocks as the mixer hands them over.
    for (std::size_t at = 0; at < samples.size(); at += 2048) {
        limiter.process(samples.data() + at, std::min<std::size_t>(1024, (samples.size() - at) / 2));
    }
    const std::vector<float> loud(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(0.4 * kRate * 2));
    EXPECT_LE(peakOf(samples), AudioLimiter::kCeiling * (1.0f + 1e-6f)) << "past the ceiling by more than rounding";
    EXPECT_GT(peakOf(loud), 0.9f * AudioLimiter::kCeiling) << "held down, not silenced";
    // Ten release times after the loud part the quiet tone is back at its level.
    EXPECT_GT(limiter.getReduction(), 0.99f);
    const std::vector<float> tail(samples.end() - kRate / 10 * 2, samples.end());
    EXPECT_NEAR(peakOf(tail), 0.2f, 0.01f);
}

} // namespace
} // namespace mw
