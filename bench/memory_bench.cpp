// Memory over a long play: the whole game on the off-screen software renderer
// (640 x 960) plays 20 cycles of level select -> level 2 -> retry -> next
// (level 3) -> pause -> menu, back to the level select. The resident memory
// after the last cycle must stay within 4 MB of that after the first: every
// screen, texture, frame and body a cycle makes is gone again by its end.
//
// Counters: rss_first_mb and rss_last_mb (VmRSS after cycle 1 and cycle 20),
// growth_mb, and the texture cache's and frame cache's sizes at both points.

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "GameStage.h"

#include "screens/KBLMenuScene.h"
#include "screens/KBLPauseScene.h"
#include "screens/KBLPlayScene.h"
#include "playfield/Level.h"
#include "playfield/LevelScene.h"
#include "assets/ResourceItems.h"

namespace {

using benchsupport::GameStage;

constexpr int kCycles = 20;
constexpr double kAllowedGrowthMb = 4.0;
// What slides in on a screen once it is up.
constexpr int kSettleFrames = 30;
// The longest a step waits for its screen (frames of 1/60 s).
constexpr int kMostFrames = 600;
// The level buttons on the unscrolled level select, design points.
const mw::Vec2 kLevelTwo(195, 394);

// Resident memory of this process, megabytes; nullopt where the system does not tell.
std::optional<double> residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream value(line.substr(6));
            long kilobytes = 0;
            if (value >> kilobytes) {
                return static_cast<double>(kilobytes) / 1024.0;
            }
        }
    }
    return std::nullopt;
}

// True when the running scene's screen layer is a T.
template <typename T>
bool showing()
{
    return GameStage::running<T>() != nullptr;
}

// The play screen showing level number, or null.
KBLPlayScene* playing(int number)
{
    KBLPlayScene* play = GameStage::running<KBLPlayScene>();
    return play != nullptr && play->getLevel() != nullptr && play->getLevel()->getLevelNo() == number ? play : nullptr;
}

// One cycle from the level select back to it; false (with the step) when a
// step does not reach its screen. Each tap waits for the screen it needs.
bool cycle(GameStage& stage, std::string& failedStep)
{
    const auto step = [&](auto reached, const char* name) {
        if (!stage.framesUntil(reached, kMostFrames)) {
            failedStep = name;
            return false;
        }
        stage.frames(kSettleFrames);
        return true;
    };
    stage.tap(kLevelTwo);
    if (!step([] { return playing(2) != nullptr; }, "level 2 from the level select")) {
        return false;
    }
    KBLPlayScene* play = playing(2);
    // Held, so that the new play field cannot take the old one's address.
    const mw::RefPtr<LevelScene> before = play->getPlayLayer();
    stage.tap(ResourceItems::position("play_btn_retry"));
    if (!step([&] { return playing(2) != nullptr && play->getPlayLayer() != before.get(); }, "retry of level 2")) {
        return false;
    }
    stage.tap(ResourceItems::position("play_btn_next"));
    if (!step([] { return playing(3) != nullptr; }, "next to level 3")) {
        return false;
    }
    stage.tap(ResourceItems::position("play_btn_pause"));
    if (!step([] { return playing(3)->getPauseLayer() != nullptr && playing(3)->getPauseLayer()->isRunning(); },
              "the pause panel")) {
        return false;
    }
    stage.tap(ResourceItems::position("pause_page_btn_menu"));
    return step([] { return showing<KBLMenuScene>(); }, "menu from the pause panel");
}

void RetryNextMenuMemory(benchmark::State& state)
{
    const std::unique_ptr<mw::SdlRenderer> renderer =
        mw::SdlRenderer::createOffscreen(GameStage::kFrameWidth, GameStage::kFrameHeight);
    GameStage stage(*renderer, 1);
    mw::Director::getInstance()->replaceScene(KBLMenuScene::scene(stage.screens()));
    stage.framesUntil([] { return showing<KBLMenuScene>(); }, kMostFrames);
    stage.frames(kSettleFrames);
    for (auto _ : state) {
        std::optional<double> first;
        std::optional<double> last;
        std::string failed;
        for (int i = 1; i <= kCycles; ++i) {
            if (!cycle(stage, failed)) {
                state.SkipWithError(("cycle " + std::to_string(i) + ": " + failed + " did not come").c_str());
                return;
            }
            mw::AutoreleasePool::getInstance().drain();
            if (i == 1) {
                first = residentMb();
                state.counters["textures_first"] = static_cast<double>(mw::TextureCache::getInstance()->getTextureCount());
                state.counters["frames_first"] =
                    static_cast<double>(mw::SpriteFrameCache::getInstance()->getSpriteFrameCount());
            }
        }
        last = residentMb();
        state.counters["textures_last"] = static_cast<double>(mw::TextureCache::getInstance()->getTextureCount());
        state.counters["frames_last"] = static_cast<double>(mw::SpriteFrameCache::getInstance()->getSpriteFrameCount());
        if (!first || !last) {
            state.SkipWithError("the system does not tell the resident memory (/proc/self/status)");
            return;
        }
        state.counters["rss_first_mb"] = *first;
        state.counters["rss_last_mb"] = *last;
        state.counters["growth_mb"] = *last - *first;
        if (*last - *first > kAllowedGrowthMb) {
            state.SkipWithError("resident memory grew by more than 4 MB over the cycles");
        }
    }
}
BENCHMARK(RetryNextMenuMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
