// What our own mixer costs: one second of sound, rendered in blocks of 1024
// frames as an audio device pulls it, with N effects playing (each a looping
// play of the built bird sound, 44.1 kHz: at a 44.1 kHz output its frames are
// added as they are, at 48 kHz they are interpolated), against the plainest
// mix there is, the same number of decoded stereo buffers summed into the
// output. The limiter alone is the mixer's fixed cost; one second of the
// streamed music track is mostly its decoding.

#include "engine/audio/AudioLimiter.h"
#include "engine/audio/MixerAudioEngine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;

const std::string kEffect = std::string(MW_RESOURCE_DIR) + "/sound_bird.ogg";
const std::string kMusic = std::string(MW_RESOURCE_DIR) + "/sound_MainPage.ogg";

void renderOneSecond(mw::MixerAudioEngine& mixer, std::vector<float>& block)
{
    for (int done = 0; done < mixer.getOutputRate(); done += kBlock) {
        mixer.render(block.data(), kBlock);
    }
    benchmark::DoNotOptimize(block.data());
}

void BM_MixerEffects(benchmark::State& state)
{
    mw::MixerAudioEngine mixer(static_cast<int>(state.range(1)));
    for (int i = 0; i < state.range(0); ++i) {
        if (mixer.playEffect(kEffect, true) == 0) {
            state.SkipWithError("the built bird sound does not play");
            return;
        }
    }
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        renderOneSecond(mixer, block);
    }
}
BENCHMARK(BM_MixerEffects)
    ->Args({1, kRate})
    ->Args({8, kRate})
    ->Args({32, kRate})
    ->Args({1, 48000})
    ->Args({32, 48000})
    ->Unit(benchmark::kMicrosecond);

void BM_Limiter(benchmark::State& state)
{
    mw::AudioLimiter limiter(kRate, 2, 1.0f);
    std::vector<float> block(2 * kBlock, 0.25f);
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += kBlock) {
            limiter.process(block.data(), kBlock);
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_Limiter)->Unit(benchmark::kMicrosecond);

// The floor: N stereo buffers of one second added into the output, no
// resampling, no limiter.
void BM_PlainSum(benchmark::State& state)
{
    const auto voices = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<float>> sources(voices, std::vector<float>(2 * kRate, 0.25f));
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += kBlock) {
            std::fill(block.begin(), block.end(), 0.0f);
            for (const auto& source : sources) {
                const float* from = source.data() + 2 * (done % (kRate - kBlock));
                for (std::size_t i = 0; i < block.size(); ++i) {
                    block[i] += from[i];
                }
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
}
BENCHMARK(BM_PlainSum)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_MixerMusicStream(benchmark::State& state)
{
    mw::MixerAudioEngine mixer(kRate);
    mixer.playBackgroundMusic(kMusic, true);
    if (!mixer.isBackgroundMusicPlaying()) {
        state.SkipWithError("the built home music does not play");
        return;
    }
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        renderOneSecond(mixer, block);
    }
}
BENCHMARK(BM_MixerMusicStream)->Unit(benchmark::kMicrosecond);

} // namespace
