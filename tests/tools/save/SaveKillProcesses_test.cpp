// SIGKILL at random moments, in the middle of `marblewick-save set` and of
// headless play of the game, round after round on one save folder. After every
// round, a start must find every value whose save completed (or the one being
// written), and once a save has completed the family must never drop below two
// copies that load strictly.
//
// MW_KILL_ROUNDS sets the number of kills (default 100; the full run is 1000);
// runs that end before their kill come on top.

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/save/marblewick-save";
const std::string kGame = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";
constexpr const char* kAppID = "com.quillbox.games.marblewick";
constexpr const char* kCounter = "counter";
constexpr const char* kPlays = "game_states_play_count";

int rounds()
{
    const char* text = std::getenv("MW_KILL_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 100;
}

// What a start would load, and how many family copies load strictly.
struct Disk {
    int counter = 0;
    int plays = 0;
    int strictCopies = 0;
};

Disk inspect(const std::string& dir)
{
    testing::internal::CaptureStdout();
    Disk disk;
    auto document = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
    GameDataMananger::SaveFiles files;
    if (!GameDataMananger::peekLoadableFile(dir, kAppID, MARBLEWICK_VERSION, document, &files).empty()) {
        disk.counter = document->getIntegerForKey(kCounter, 0);
        disk.plays = document->getIntegerForKey(kPlays, 0);
    }
    document->discard();
    for (const std::string& name : files.family) {
        auto copy = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        disk.strictCopies += copy->loadFile(dir + "/" + name, kAppID, true) == GameDataOperate::LoadStatus::Loaded;
        copy->discard();
    }
    testing::internal::GetCapturedStdout();
    mw::AutoreleasePool::getInstance().drain();
    return disk;
}

struct RunOutcome {
    bool killed = false;    ///< still running at the deadline, then killed
    bool succeeded = false; ///< ended by itself with status 0
};

// Starts argv with its output discarded; waits up to delay, then kills it.
RunOutcome runAndKill(const std::vector<std::string>& args, std::chrono::microseconds delay)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args[0];
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return {false, WIFEXITED(status) && WEXITSTATUS(status) == 0};
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return {true, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

} // namespace

TEST(SaveKillProcesses, KilledSetsAndPlaysLoseNoCompletedValue)
{
    ASSERT_EQ(::access(kTool.c_str(), X_OK), 0) << "build marblewick-save first";
    ASSERT_EQ(::access(kGame.c_str(), X_OK), 0) << "build marblewick first";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A set takes about 30 ms and a short headless play about 350 ms here.
    std::uniform_int_distribution<int> setDelay(0, 40000);
    std::uniform_int_distribution<int> playDelay(0, 450000);

    char name[] = "/tmp/mw-save-kills-XXXXXX";
    const std::string dir = ::mkdtemp(name);
    const int kills = rounds();
    int killed = 0;
    int killedPlays = 0;
    int lostValues = 0;
    int thinFamilies = 0;
    int completedRounds = 0;
    int counter = 0;     // the last counter value whose set completed
    int plays = 0;       // the play count a start must find at least
    bool saved = false;  // a run that saves has finished in this folder
    for (int round = 0; killed < kills; ++round) {
        const bool play = random() % 3 == 0;
        RunOutcome run;
        if (play) {
            run = runAndKill({kGame, "--headless", "--ticks", "30", "--writable-dir", dir},
                                   std::chrono::microseconds(playDelay(random)));
        } else {
            run = runAndKill({kTool, "--dir", dir, "set", kCounter, std::to_string(counter + 1)},
                                   std::chrono::microseconds(setDelay(random)));
        }
        const bool completed = run.succeeded;
        EXPECT_TRUE(run.killed || run.succeeded) << "round " << round << ": a run failed by itself";
        completedRounds += completed;
        killed += run.killed;
        killedPlays += run.killed && play;
        saved = saved || completed;

        const Disk disk = inspect(dir);
        // The value being written may or may not have made it; anything else is a loss.
        const bool counterOk = play ? disk.counter == counter
                                    : (completed ? disk.counter == counter + 1
                                                 : disk.counter == counter || disk.counter == counter + 1);
        const bool playsOk = play ? (completed ? disk.plays == plays + 1 : disk.plays == plays || disk.plays == plays + 1)
                                  : disk.plays == plays;
        if (!counterOk || !playsOk) {
            ++lostValues;
            ADD_FAILURE() << "round " << round << (play ? " (play)" : " (set)") << ": counter " << disk.counter
                          << " for " << counter << ", plays " << disk.plays << " for " << plays;
        }
        // Only a first save killed before its second copy may leave one copy.
        if (saved && disk.strictCopies < 2) {
            ++thinFamilies;
            ADD_FAILURE() << "round " << round << ": " << disk.strictCopies << " loadable copies";
        }
        counter = disk.counter;
        plays = disk.plays;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::cout << "[ kill loop ] " << killed << " SIGKILLs (" << killed - killedPlays << " during set, " << killedPlays
              << " during headless play), and " << completedRounds
              << " runs that finished first; " << lostValues << " completed values lost, " << thinFamilies
              << " families with fewer than two loadable copies; final counter " << counter << ", plays " << plays
              << "\n";
    EXPECT_EQ(lostValues, 0);
    EXPECT_EQ(thinFamilies, 0);
}
