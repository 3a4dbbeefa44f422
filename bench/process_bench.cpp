// The game's program as a player starts it, each figure against a baseline
// in the same run (the suite asserts no times or sizes):
//
// - ColdStart: `marblewick --headless --ticks 1` from exec to exit (start-up,
//   the splash's first frame, shut-down) against a bare SDL program that
//   draws one frame with one texture off screen (bare_sdl_frame --headless),
//   both in the game's default frame (480 x 720), run in turn on one core;
//   the medians of 15 runs each and their ratio;
// - HeadlessMemory: the resident memory the program reports at its end,
//   headless, on the home screen, in level 2, and back on the home screen
//   after level 2; the home screen's figure is the baseline;
// - WindowMemory: the same in level 2 in a window (on a private Xvfb),
//   against a bare SDL window with one texture (bare_sdl_frame --window).

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    double ms = 0;
    std::string output;
};

// Runs argv to its end, stdout and stderr together.
Run run(const std::vector<std::string>& argv)
{
    Run result;
    int fds[2];
    if (pipe(fds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return result;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<double> residentMb(const std::string& output)
{
    // The host's line: "resident memory 61.2 MB".
    static const std::string kLead = "resident memory ";
    const std::size_t at = output.find(kLead);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const char* number = output.c_str() + at + kLead.size();
    const double mb = std::strtod(number, &end);
    if (end == number || std::string_view(end).substr(0, 3) != " MB") {
        return std::nullopt;
    }
    return mb;
}

// A throw-away save folder and script files.
class Scratch {
public:
    Scratch() : dir_(fs::temp_directory_path() / ("marblewick-process-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir_);
    }
    ~Scratch() { fs::remove_all(dir_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // A fresh save folder.
    std::string saves()
    {
        const fs::path saves = dir_ / "saves";
        fs::remove_all(saves);
        fs::create_directories(saves);
        return saves.string();
    }
    std::string script(const std::string& name, const std::string& text)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

private:
    fs::path dir_;
};

// Ticks and taps, design points: the splash hands over to the home screen
// after nine seconds; its play button leads to the level select, whose
// second button opens level 2; Back leads to the level select, then home.
constexpr const char* kHome = "700 quit\n";
constexpr const char* kLevel = "560 tap 160 222\n700 tap 195 394\n900 quit\n";
constexpr const char* kHomeAgain = "560 tap 160 222\n700 tap 195 394\n900 back\n1000 back\n1100 quit\n";

std::vector<std::string> game(Scratch& scratch, bool headless, const std::string& script)
{
    std::vector<std::string> argv{MW_GAME_PROGRAM, "--writable-dir", scratch.saves(),
                                  "--seed", "3", "--log", "info", "--script", script};
    if (headless) {
        argv.insert(argv.begin() + 1, "--headless");
    }
    return argv;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Keeps this process and the programs it starts on the one core it runs on
// now, for as long as it lives.
class OneCore {
public:
    OneCore()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved_{};
};

void ColdStart(benchmark::State& state)
{
    Scratch scratch;
    OneCore core;
    std::vector<double> gameMs;
    std::vector<double> bareMs;
    for (auto _ : state) {
        const Run ours =
            run({MW_GAME_PROGRAM, "--headless", "--ticks", "1", "--writable-dir", scratch.saves(), "--log", "none"});
        const Run bare = run({MW_BARE_PROGRAM, "--headless"});
        if (ours.status != 0 || bare.status != 0) {
            state.SkipWithError(("a program failed: " + ours.output + bare.output).c_str());
            return;
        }
        gameMs.push_back(ours.ms);
        bareMs.push_back(bare.ms);
    }
    state.counters["game_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(gameMs) / median(bareMs);
}
BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->Iterations(15);

void HeadlessMemory(benchmark::State& state)
{
    Scratch scratch;
    for (auto _ : state) {
        const std::optional<double> home = residentMb(run(game(scratch, true, scratch.script("home", kHome))).output);
        const std::optional<double> level = residentMb(run(game(scratch, true, scratch.script("level", kLevel))).output);
        const std::optional<double> again =
            residentMb(run(game(scratch, true, scratch.script("again", kHomeAgain))).output);
        if (!home || !level || !again) {
            state.SkipWithError("a run did not report its resident memory");
            return;
        }
        state.counters["home_mb"] = *home;
        state.counters["level_mb"] = *level;
        state.counters["home_again_mb"] = *again;
        state.counters["home_again_over_home_mb"] = *again - *home;
    }
}
BENCHMARK(HeadlessMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A private X server: Xvfb picks its display and writes the number to a pipe.
class Xvfb {
public:
    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
            display_ += c;
        }
        close(fds[0]);
        if (!display_.empty()) {
            display_ = ":" + display_;
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
    }
    ~Xvfb()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    bool running() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

void WindowMemory(benchmark::State& state)
{
    Xvfb server;
    if (!server.running()) {
        state.SkipWithError("no Xvfb (Debian package xvfb): the window figures need an X server");
        return;
    }
    Scratch scratch;
    for (auto _ : state) {
        const Run ours = run(game(scratch, false, scratch.script("level", kLevel)));
        const Run bare = run({MW_BARE_PROGRAM, "--window"});
        const std::optional<double> level = residentMb(ours.output);
        const std::optional<double> window = residentMb(bare.output);
        if (!level || !window) {
            state.SkipWithError(("a run did not report its resident memory: " + ours.output + bare.output).c_str());
            return;
        }
        state.counters["level_mb"] = *level;
        state.counters["bare_window_mb"] = *window;
        state.counters["ratio"] = *level / *window;
    }
}
BENCHMARK(WindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
