// Frames of the game's own screens on the off-screen software renderer
// (640 x 960, 2 pixels per point), each against the same quads drawn with
// plain SDL_RenderGeometry calls in the same run:
//
// - the level select: 30 level buttons and 5 planks, scrolled so that the
//   groups at the list's edges fade;
// - a play screen in a night scenery with debris bursts flying: a level of
//   30 boxes, one tapped away every 12 frames.
//
// Each iteration runs one engine frame (the game's tick and its drawing)
// while recording what it drew, then draws that frame again raw. The
// benchmark fails when the engine costs more than 1.25 times the raw draw.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameStage.h"
#include "RawReplayRenderer.h"

#include "engine/runtime/RandomStreams.h"
#include "engine/scene/Menu.h"

#include "scenery/BackgroundScene.h"
#include "saves/GameStates.h"
#include "screens/KBLMenuScene.h"
#include "screens/KBLPlayScene.h"
#include "playfield/Level.h"
#include "playfield/LevelScene.h"
#include "screens/MenuEntry.h"
#include "assets/ResourceItems.h"
#include "playfield/Particle.h"

namespace {

using benchsupport::GameStage;
using benchsupport::RawReplayRenderer;

constexpr double kAllowedRatio = 1.25;
// Frames timed per benchmark, in one run: no short estimating runs, whose
// few frames would let one slow frame decide.
constexpr int kFrames = 300;

// The game drawing through a recorder into an off-screen SDL renderer.
struct RecordedGame {
    std::unique_ptr<mw::SdlRenderer> sdl =
        mw::SdlRenderer::createOffscreen(GameStage::kFrameWidth, GameStage::kFrameHeight);
    RawReplayRenderer raw{*sdl};
    GameStage stage{raw, 1};
};

// Runs one screen's frames against their raw replays. before(frame) runs
// ahead of each engine frame (taps; not timed); shows(frame) says whether the
// frame just drawn shows what the benchmark is about.
void compareWithRaw(benchmark::State& state, RecordedGame& game, const std::function<void(long long)>& before,
                    const std::function<bool()>& shows)
{
    RawReplayRenderer& raw = game.raw;
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{};
    Clock::duration direct{};
    long long frame = 0;
    long long showing = 0;
    double vertices = 0;
    double calls = 0;
    for (auto _ : state) {
        before(frame++);
        const auto start = Clock::now();
        game.stage.frames(1);
        engine += Clock::now() - start;
        showing += shows() ? 1 : 0;
        raw.prepareRaw();
        const auto middle = Clock::now();
        raw.drawRaw();
        direct += Clock::now() - middle;
        vertices += static_cast<double>(raw.getRecordedVertices());
        calls += static_cast<double>(raw.getRawCalls());
    }
    const double n = static_cast<double>(state.iterations());
    const double engineMs = std::chrono::duration<double, std::milli>(engine).count() / n;
    const double rawMs = std::chrono::duration<double, std::milli>(direct).count() / n;
    state.counters["engine_ms"] = engineMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = engineMs / rawMs;
    state.counters["vertices"] = vertices / n;
    state.counters["raw_calls"] = calls / n;
    state.counters["showing"] = static_cast<double>(showing) / n;
    if (static_cast<double>(showing) < 0.9 * n) {
        state.SkipWithError("fewer than nine in ten frames showed what the benchmark measures");
    } else if (engineMs > kAllowedRatio * rawMs) {
        state.SkipWithError("the engine costs more than 1.25 times the raw SDL_RenderGeometry calls");
    }
}

// Level buttons whose opacity is neither full nor none.
int fadingButtons()
{
    KBLMenuScene* screen = GameStage::running<KBLMenuScene>();
    int fading = 0;
    for (mw::Node* child : screen->getLevelMenu()->getChildren()) {
        const auto* entry = dynamic_cast<MenuEntry*>(child);
        if (entry != nullptr && entry->getNormalImage() != nullptr) {
            const std::uint8_t opacity = entry->getNormalImage()->getOpacity();
            fading += opacity > 0 && opacity < 255 ? 1 : 0;
        }
    }
    return fading;
}

void LevelSelectAgainstRaw(benchmark::State& state)
{
    RecordedGame game;
    GameStage& stage = game.stage;
    mw::Director::getInstance()->replaceScene(KBLMenuScene::scene(stage.screens()));
    stage.frames(60); // the list slides in
    // Held, the character lifts the list 2 points a frame: 34 frames put the
    // second row of group 1 in the top fading band and the second row of
    // group 4 in the bottom one.
    stage.hold(ResourceItems::position("menu_item_bimble"), 34);
    stage.frames(10);
    compareWithRaw(
        state, game, [](long long) {}, [] { return fadingButtons() >= 2; });
}
BENCHMARK(LevelSelectAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// The play level: five columns of six boxes and a cage beside them.
constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr float kLeft = 60;    // points: the first column's centre
constexpr float kBottom = 45;  // points: the lowest row's centre
constexpr float kPitch = 40;   // points between neighbouring boxes
constexpr int kTapEvery = 12;  // frames

std::string levelText()
{
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            text += mw::formatString("wood\n1\n1\n%g\n%g\n0\n==\n", kLeft + column * kPitch, kBottom + row * kPitch);
        }
    }
    text += mw::formatString("bimble\n1\n1\n%g\n%g\n0\n==\n", kLeft + kColumns * kPitch, kBottom);
    return text;
}

// Box k of the tapping order: the top row first, left to right, then the row below.
mw::Vec2 box(int k)
{
    const int row = kRows - 1 - k / kColumns;
    const int column = k % kColumns;
    return mw::Vec2(kLeft + column * kPitch, kBottom + row * kPitch);
}

// Puts a fresh play screen of the level on the stage in a night scenery:
// the scenery is drawn at random, so the seed goes up until a night one comes.
void startNightLevel(GameStage& stage, const std::string& file)
{
    for (long seed = 1;; ++seed) {
        mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed));
        Level* level = Level::create(2, false, true);
        level->setLevelFileOverride(file);
        mw::Scene* scene = KBLPlayScene::scene(level, stage.screens());
        auto* screen = dynamic_cast<KBLPlayScene*>(scene->getChildren().front().get());
        if (screen != nullptr && screen->getBackgroundLayer() != nullptr &&
            !BackgroundScene::isDay(screen->getBackgroundLayer()->getCurGameBackGroundType())) {
            GameApp::sharedGameApp()->getGameStates()->setGameState(GAME_PLAYING);
            mw::Director::getInstance()->replaceScene(scene);
            stage.frames(30);
            return;
        }
    }
}

bool debrisFlying()
{
    KBLPlayScene* screen = GameStage::running<KBLPlayScene>();
    if (screen == nullptr) {
        return false;
    }
    for (mw::Node* layer : screen->getChildren()) {
        if (dynamic_cast<LevelScene*>(layer) == nullptr) {
            continue;
        }
        for (mw::Node* child : layer->getChildren()) {
            if (dynamic_cast<Particle*>(child) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

void PlayNightDebrisAgainstRaw(benchmark::State& state)
{
    RecordedGame game;
    GameStage& stage = game.stage;
    const std::string file = (stage.saves() / "boxes.txt").string();
    std::ofstream(file) << levelText();
    startNightLevel(stage, file);
    int tapped = 0;
    compareWithRaw(
        state, game,
        [&](long long frame) {
            if (frame % kTapEvery != 0) {
                return;
            }
            if (tapped == kColumns * kRows) {
                startNightLevel(stage, file);
                tapped = 0;
            }
            stage.tap(box(tapped++));
        },
        debrisFlying);
}
BENCHMARK(PlayNightDebrisAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

} // namespace
