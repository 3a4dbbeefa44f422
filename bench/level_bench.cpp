// The level solver's speed on shipped levels 5, 15 and 30: rest states searched
// per second and play-field ticks simulated per second (all processes of one
// search together), with one job, so that the figures measure the search and
// not the machine's cores. Each iteration is one whole search with --all.
//
// The rater's, on level 15 with 10 orders and one job: without the thinkers,
// with the one-move thinker and with both, so that the rows' differences are
// what the thinkers cost.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

#include "playfield/LevelSimulation.h"
#include "LevelRater.h"
#include "LevelSolver.h"

namespace {

struct Setup {
    Setup()
    {
        mw::Log::setLevel(mw::LogLevel::Error);
        if (!LevelSimulation::launch(MW_RESOURCE_DIR, 1)) {
            std::abort();
        }
    }
};

void BM_SolveLevel(benchmark::State& state)
{
    static Setup setup;
    const int level = static_cast<int>(state.range(0));
    LevelSolver::Options options;
    options.file = std::string(MW_SOURCE_DIR) + "/resources/levels/" + std::to_string(level) + ".txt";
    options.levelNo = level;
    options.all = true;
    options.budgetSeconds = 120.0;
    long states = 0;
    long ticks = 0;
    for (auto _ : state) {
        const LevelSolver::Result result = LevelSolver::solve(options);
        if (!result.found) {
            state.SkipWithError("no three-star win found");
            return;
        }
        states += result.states;
        ticks += result.ticks;
    }
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveLevel)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RateLevel(benchmark::State& state)
{
    static Setup setup;
    const int level = static_cast<int>(state.range(0));
    LevelRater::Options options;
    options.levels = {{std::string(MW_SOURCE_DIR) + "/resources/levels/" + std::to_string(level) + ".txt", level}};
    options.orders = 10;
    options.jobs = 1;
    options.thinkerDepth = static_cast<int>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LevelRater::rate(options));
    }
}
BENCHMARK(BM_RateLevel)
    ->ArgNames({"level", "thinkers"})
    ->Args({15, 0})
    ->Args({15, 1})
    ->Args({15, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
