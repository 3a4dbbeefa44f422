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
    director->replaceScene(KBLMenuScene::scene());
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

// zlib's streaming inflate of a whole .pvr.ccz payload, as textures were decoded before.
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

void PlayAtlasDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = fileBytes("playDayScene1.pvr.ccz");
    const bool zlib = state.range(0) == 1;
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        bool ok = false;
        if (zlib) {
            ok = zlibInflate(file, out);
        } else {
            mw::Image image;
            ok = image.initWithData(file.data(), file.size());
            benchmark::DoNotOptimize(image.getPixels().data());
        }
        if (!ok) {
            state.SkipWithError("playDayScene1.pvr.ccz did not decode: assets not built?");
            return;
        }
    }
    state.SetLabel(zlib ? "zlib inflate (baseline)" : "Image (libdeflate)");
}
BENCHMARK(PlayAtlasDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    const bool divide = state.range(0) == 1;
    for (auto _ : state) {
        if (divide) {
            for (std::size_t i = 0; i < in.size(); i += 4) {
                const int a = in[i + 3];
                for (int k = 0; k < 3; ++k) {
                    out[i + k] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (in[i + k] * 255 + a / 2) / a));
                }
                out[i + 3] = static_cast<std::uint8_t>(a);
            }
        } else {
            mw::PremultipliedAlpha::unpremultiply(in.data(), out.data(), in.size() / 4);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(divide ? "divide per channel (baseline)" : "64 KiB table");
}
BENCHMARK(Unpremultiply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SplashDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = fileBytes("splash.png");
    const bool stbOnly = state.range(0) == 1;
    for (auto _ : state) {
        bool ok = false;
        if (stbOnly) {
            std::vector<std::uint8_t> rgba;
            int width = 0;
            int height = 0;
            std::string error;
            ok = mw::stb::decodePng(file.data(), file.size(), rgba, width, height, error);
        } else {
            mw::Image image;
            ok = image.initWithData(file.data(), file.size());
        }
        if (!ok) {
            state.SkipWithError("splash.png did not decode: assets not built?");
            return;
        }
    }
    state.SetLabel(stbOnly ? "stb_image (baseline)" : "Image (libdeflate)");
}
BENCHMARK(SplashDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
