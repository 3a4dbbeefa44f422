// The play field's cost per tick against Box2D alone, and the headless
// simulation's throughput.
//
// The level: 40 pieces (36 blocks and 4 cages) stacked six wide on the table.
// Each run starts from a fresh build and covers the first 1000 ticks (about
// 17 s of play, the pieces settling), so every benchmark sees the same world.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/Log.h"

#include "playfield/LevelScene.h"
#include "playfield/LevelSimulation.h"

namespace {

constexpr int kRunTicks = 1000;

struct Setup {
    std::filesystem::path dir;
    std::string levelFile;

    Setup()
    {
        dir = std::filesystem::temp_directory_path() / ("marblewick-playfield-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        mw::Log::setLevel(mw::LogLevel::Error);
        if (!LevelSimulation::launch(MW_RESOURCE_DIR, 3)) {
            std::abort();
        }
        std::string text;
        int pieces = 0;
        for (int row = 0; row < 7 && pieces < 40; ++row) {
            for (int column = 0; column < 6 && pieces < 40; ++column, ++pieces) {
                const bool cage = row == 6;
                text += mw::formatString("%s\n1\n1\n%d\n%d\n0\n==\n", cage ? "bimble" : "wood", 60 + column * 40,
                                         45 + row * 40);
            }
        }
        levelFile = (dir / "40.txt").string();
        std::ofstream(levelFile) << text;
    }
    ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Runs body(play, ticks) over fresh builds, timing only the ticks.
template <typename Body>
void overRuns(benchmark::State& state, Body body)
{
    std::unique_ptr<LevelSimulation> play;
    int ticks = kRunTicks;
    for (auto _ : state) {
        if (ticks == kRunTicks) {
            state.PauseTiming();
            play.reset();
            play = std::make_unique<LevelSimulation>(setup().levelFile, 7);
            ticks = 0;
            state.ResumeTiming();
        }
        body(*play);
        ++ticks;
    }
}

void BM_PlayFieldTick(benchmark::State& state)
{
    overRuns(state, [](LevelSimulation& play) { play.getLevelScene()->update(LevelSimulation::kTick); });
}
BENCHMARK(BM_PlayFieldTick);

void BM_BareWorldStep(benchmark::State& state)
{
    overRuns(state, [](LevelSimulation& play) { play.getLevelScene()->getWorld()->Step(LevelSimulation::kTick, 8, 1); });
}
BENCHMARK(BM_BareWorldStep);

// Both side by side in one run: the play field's tick over the bare step of
// the same world, for the same 1000 ticks from the same build. Target: 1.25 at most.
void BM_TickOverStepRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double tickSeconds = 0;
    double stepSeconds = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            LevelSimulation play(setup().levelFile, 7);
            LevelScene* scene = play.getLevelScene();
            const auto start = Clock::now();
            for (int i = 0; i < kRunTicks; ++i) {
                if (side == 0) {
                    scene->update(LevelSimulation::kTick);
                } else {
                    scene->getWorld()->Step(LevelSimulation::kTick, 8, 1);
                }
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (side == 0 ? tickSeconds : stepSeconds) += seconds;
        }
    }
    state.counters["ratio"] = tickSeconds / stepSeconds;
    state.counters["tick_us"] = 1e6 * tickSeconds / (kRunTicks * static_cast<double>(state.iterations()));
    state.counters["step_us"] = 1e6 * stepSeconds / (kRunTicks * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TickOverStepRatio)->Unit(benchmark::kMillisecond);

// What `marblewick-level simulate` does per tick: the play field and one
// director frame (actions, drawing through the null renderer, releases).
void BM_SimulateThroughput(benchmark::State& state)
{
    overRuns(state, [](LevelSimulation& play) { play.tick(); });
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateThroughput);

} // namespace
