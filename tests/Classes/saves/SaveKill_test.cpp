#include "SaveTestSupport.h"

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"

#include <csignal>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using savetest::kAppID;

namespace {

constexpr const char* kKey = "counter";
constexpr int kNone = -1; // saved values are never negative

// What a fresh start would load, found without touching the files: the value
// (0 when nothing loads) and how many save files on disk fail to load.
struct DiskState {
    int value = 0;
    bool loaded = false;
    int unreadable = 0;
};

DiskState inspect(const std::string& dir, const std::string& version)
{
    testing::internal::CaptureStdout();
    DiskState state;
    GameDataMananger::SaveFiles files;
    auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
    state.loaded = !GameDataMananger::peekLoadableFile(dir, kAppID, version, operate, &files).empty();
    state.value = state.loaded ? operate->getIntegerForKey(kKey, 0) : 0;
    operate->discard();
    for (const std::string& name : files.family) {
        auto each = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        state.unreadable += each->openFileWithAppID(dir + "/" + name, kAppID, false) ? 0 : 1;
        each->discard();
    }
    testing::internal::GetCapturedStdout();
    return state;
}

// The child: starts the save system like the game, reports what it loaded,
// then saves increasing values until it is killed. Lines: "L v", "B v", "D v".
[[noreturn]] void saveForever(const std::string& dir, const std::string& version, int out)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        ::_exit(1);
    }
    const auto report = [out](char what, int value) {
        const std::string line = std::string(1, what) + " " + std::to_string(value) + "\n";
        if (::write(out, line.data(), line.size()) < 0) {
            ::_exit(1);
        }
    };
    auto manager = GameDataMananger::createWithDirectory(dir, kAppID, version);
    int value = manager->getIntegerForKey(kKey, 0);
    report('L', value);
    for (;;) {
        report('B', ++value);
        manager->setIntegerForKey(kKey, value);
        report('D', value);
    }
}

} // namespace

// Kills a saving process at random moments, again and again, including during
// first runs and version upgrades. Every later start must find the last value
// whose save completed, or the one being written, and every file must load.
TEST(SaveKillTest, KilledSavesNeverLoseACompletedValue)
{
    savetest::TempDir dir;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int kRounds = 200;
    int minor = 0;
    int durable = 0;              // the value a start must find at least (0: nothing saved yet)
    int inFlight = kNone;         // a value whose save had begun but not finished
    int midSaveKills = 0;
    int inFlightKept = 0;
    int upgrades = 0;
    int firstRuns = 0;

    const auto acceptable = [&](int value) { return value == durable || value == inFlight; };

    for (int round = 0; round < kRounds; ++round) {
        if (round % 50 == 0) {
            ASSERT_EQ(std::system(("rm -rf '" + dir.path() + "'/* '" + dir.path() + "'/.[!.]*").c_str()), 0);
            durable = 0;
            inFlight = kNone;
            ++firstRuns;
        } else if (round % 10 == 0) {
            ++minor;
            ++upgrades;
        }
        const std::string version = "1." + std::to_string(minor);

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(dir.path(), version, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        std::string lines;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            lines.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fds[0]);

        int begun = kNone;
        std::istringstream records(lines);
        char what;
        int value;
        while (records >> what >> value) {
            if (what == 'L') {
                EXPECT_TRUE(acceptable(value)) << "round " << round << ": the start loaded " << value
                                               << ", expected " << durable;
                durable = value;
                inFlight = kNone;
            } else if (what == 'B') {
                begun = value;
            } else if (what == 'D') {
                durable = value;
                begun = kNone;
            }
        }
        if (begun != kNone) {
            inFlight = begun;
            ++midSaveKills;
        }

        const DiskState disk = inspect(dir.path(), version);
        EXPECT_EQ(disk.unreadable, 0) << "round " << round;
        EXPECT_TRUE(acceptable(disk.value)) << "round " << round << ": a start would load " << disk.value
                                            << ", last completed " << durable;
        EXPECT_TRUE(disk.loaded || durable == 0) << "round " << round << ": nothing loads";
        if (inFlight != kNone && disk.value == inFlight) {
            ++inFlightKept;
        }
        durable = disk.value;
        inFlight = kNone;
    }
    std::cout << "[ kill loop ] " << kRounds << " kills (" << firstRuns << " first runs, " << upgrades
              << " upgrades), " << midSaveKills << " in the middle of a save; the value being written survived "
              << inFlightKept << " times; final value " << durable << "\n";
}
