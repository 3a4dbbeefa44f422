// What a player on a phone feels, each against its baseline in the same run
// (the suite asserts no times; the figures are read from the counters):
//
// - LevelOpening: the longest frame of the 60 after the tap on a level
//   button, the play screen built at the tap, against the longest frame of
//   the level select just before it (all on the off-screen software
//   renderer, 640 x 960);
// - PlayAtlasDecode: a scenery atlas (.pvr.ccz) decoded as the game does
//   (libdeflate) against zlib's inflate of the same stream;
// - Unpremultiply: the software renderer's table against a division per channel;
// - SplashDecode: splash.png decoded as the game does against stb_image alone.
//
// The memory and start-up figures, measured on the real program, are in
// process_bench.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameStage.h"

#include "engine/textures/Image.h"
#include "engine/textures/PremultipliedAlpha.h"
#include "engine/textures/StbImageDecoder.h"

#include "screens/KBLMenuScene.h"
#include "screens/KBLPlayScene.h"

namespace {

using benchsupport::GameStage;
using Clock = std::chrono::steady_clock;

constexpr int kSettleFrames = 60;
// The level buttons on the unscrolled level select, design points.
const mw::Vec2 kLevelTwo(195, 394);

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The longest of n frames, milliseconds.
double longestFrame(GameStage& stage, int n)
{
    double longest = 0;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        stage.frames(1);
        longest = std::max(longest, milliseconds(Clock::now() - start));
    }
    return longest;
}

void LevelOpening(benchmark::State& state)
{
    const std::unique_ptr<mw::SdlRenderer> renderer =
        mw::SdlRenderer::createOffscreen(GameStage::kFrameWidth, GameStage::kFrameHeight);
    GameStage stage(*renderer, 1);
    mw::Director* director = mw::Director::getInstance();
    director->replaceScene(KBLMenuScene::scene(stage.screens()));
    stage.frames(kSettleFrames);
    double opening = 0;
    double worst = 0;
    double levelSelect = 0;
    for (auto _ : state) {
        levelSelect += longestFrame(stage, kSettleFrames);
        stage.tap(kLevelTwo);
        const double longest = longestFrame(stage, kSettleFrames);
        opening += longest;
        worst = std::max(worst, longest);
        if (GameStage::running<KBLPlayScene>() == nullptr) {
            state.SkipWithError("the tap on level 2 did not open it");
            return;
        }
        // Back to the level select, which sweeps the play screen's atlases:
        // the next opening decodes them again, as a player's does.
        director->handleBackKey();
        stage.frames(kSettleFrames);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["opening_longest_ms"] = opening / n;
    state.counters["opening_worst_ms"] = worst;
    state.counters["level_select_longest_ms"] = levelSelect / n;
    state.counters["ratio"] = opening / levelSelect;
}
BENCHMARK(LevelOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

std::vector<std::uint8_t> fileBytes(const std::string& name)
{
    return mw::FileUtils::getInstance()->getDataFromFile(std::string(MW_RESOURCE_DIR) + "/" + name);
}

// Times ours and baseline back to back in every iteration, so that a busy
// machine slows both alike; counters ours_ms, baseline_ms and their ratio.
// Each returns false when it could not do its work.
void interleaved(benchmark::State& state, const std::function<bool()>& ours, const std::function<bool()>& baseline)
{
    Clock::duration oursTime{};
    Clock::duration baselineTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool a = ours();
        const auto middle = Clock::now();
        const bool b = baseline();
        baselineTime += Clock::now() - middle;
        oursTime += middle - start;
        if (!a || !b) {
            state.SkipWithError("the work failed: assets not built?");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = milliseconds(oursTime) / n;
    state.counters["baseline_ms"] = milliseconds(baselineTime) / n;
    state.counters["ratio"] = milliseconds(oursTime) / milliseconds(baselineTime);
}

// zlib's inflate of a whole .pvr.ccz payload, as textures were decoded before.
bool zlibInflate(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out)
{
    constexpr std::size_t kCczHeader = 16;
    const std::size_t length = (std::size_t{file[12]} << 24) | (std::size_t{file[13]} << 16) |
                               (std::size_t{file[14]} << 8) | file[15];
    out.resize(length);
    uLongf produced = static_cast<uLongf>(length);
    return uncompress(out.data(), &produced, file.data() + kCczHeader, static_cast<uLong>(file.size() - kCczHeader)) ==
               Z_OK &&
           produced == length;
}

// Ours: Image (libdeflate); baseline: zlib's inflate of the same stream.
void PlayAtlasDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = fileBytes("playDayScene1.pvr.ccz");
    std::vector<std::uint8_t> out;
    interleaved(
        state,
        [&file] {
            mw::Image image;
            return image.initWithData(file.data(), file.size());
        },
        [&file, &out] { return file.size() > 16 && zlibInflate(file, out); });
}
BENCHMARK(PlayAtlasDecode)->Unit(benchmark::kMillisecond);

// Ours: the 64 KiB table; baseline: a division per channel, on a scenery atlas.
void Unpremultiply(benchmark::State& state)
{
    mw::Image atlas;
    const std::vector<std::uint8_t> file = fileBytes("playDayScene1.pvr.ccz");
    if (!atlas.initWithData(file.data(), file.size())) {
        state.SkipWithError("playDayScene1.pvr.ccz did not decode: assets not built?");
        return;
    }
    const std::vector<std::uint8_t>& in = atlas.getPixels();
    std::vector<std::uint8_t> out(in.size());
    interleaved(
        state,
        [&] {
            mw::PremultipliedAlpha::unpremultiply(in.data(), out.data(), in.size() / 4);
            benchmark::DoNotOptimize(out.data());
            return true;
        },
        [&] {
            for (std::size_t i = 0; i < in.size(); i += 4) {
                const int a = in[i + 3];
                for (int k = 0; k < 3; ++k) {
                    out[i + k] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (in[i + k] * 255 + a / 2) / a));
                }
                out[i + 3] = static_cast<std::uint8_t>(a);
            }
            benchmark::DoNotOptimize(out.data());
            return true;
        });
}
BENCHMARK(Unpremultiply)->Unit(benchmark::kMillisecond);

// Ours: Image (libdeflate behind the PNG decoder); baseline: stb_image alone.
void SplashDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = fileBytes("splash.png");
    interleaved(
        state,
        [&file] {
            mw::Image image;
            return image.initWithData(file.data(), file.size());
        },
        [&file] {
            std::vector<std::uint8_t> rgba;
            int width = 0;
            int height = 0;
            std::string error;
            return mw::stb::decodePng(file.data(), file.size(), rgba, width, height, error);
        });
}
BENCHMARK(SplashDecode)->Unit(benchmark::kMillisecond);

} // namespace
