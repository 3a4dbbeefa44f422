// `marblewick --watch N`: a level designer watches a level's stored solution
// played on the real play screen, the guide showing each tap before it lands.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RunCommand.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = testsupport::freshTestFolder("mw_watch");
    }
    void TearDown() override { fs::remove_all(home_); }

    /// A headless watch of level n with the player's saves where the desktop
    /// keeps them, under a home of the test's own; extra options appended.
    testsupport::CommandResult watch(int n, const std::string& extra = "") const
    {
        return testsupport::runCommand(watchCommand(n, extra));
    }

    /// The command line of `watch`, with the game's resources from resources and seed seed.
    std::string watchCommand(int n, const std::string& extra = "", const std::string& resources = MW_RESOURCE_DIR,
                             int seed = 7) const
    {
        return "HOME=" + home_.string() + " XDG_DATA_HOME=" + (home_ / "data").string() + " " + kGame +
               " --headless --log debug --seed " + std::to_string(seed) + " --frame 320x480 --resources " +
               resources + " --watch " + std::to_string(n) + extra;
    }

    /// Every file the run left under the test's home.
    std::vector<std::string> leftBehind() const
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home_)) {
            files.push_back(entry.path().string());
        }
        return files;
    }

    fs::path home_;
};

std::vector<std::string> matching(const std::string& output, const std::regex& pattern);

/// Waits (at most 60 s) until done() holds; false when it never does.
template <typename Condition>
bool waitFor(Condition done)
{
    for (int i = 0; i < 6000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

/// Starts command (variable assignments, then a program and its arguments)
/// without waiting for it; its process id.
pid_t spawn(const std::string& command)
{
    pid_t pid = -1;
    // exec: the process id is the command's own (env takes its variable assignments).
    const std::string line = "exec env " + command + " >/dev/null 2>&1";
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str()), nullptr};
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    return pid;
}

/// The exit status of process pid once it has ended; -1 when it was killed.
int reap(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> matching(const std::string& output, const std::regex& pattern)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, pattern)) {
            lines.push_back(match[0]);
        }
    }
    return lines;
}

TEST_F(WatchTest, TheGuideShowsEachTapBeforeItLandsAndTheWatchEndsOnTheThreeStarPanelLeavingNoSave)
{
    const testsupport::CommandResult run = watch(4);
    ASSERT_EQ(run.status, 0) << run.output;
    // Each tap: the guide's line, then the tap at the same spot.
    const std::vector<std::string> taps =
        matching(run.output, std::regex("(hint: level 4 tap|watch: tap) [0-9]+ of [0-9]+ at [-0-9.]+,[-0-9.]+"));
    ASSERT_EQ(taps.size(), 6u) << run.output;
    for (std::size_t i = 0; i < taps.size(); i += 2) {
        EXPECT_EQ(taps[i].substr(0, 17), "hint: level 4 tap") << taps[i];
        EXPECT_EQ(taps[i].substr(taps[i].find(" tap ") + 5), taps[i + 1].substr(11)) << taps[i] << " / " << taps[i + 1];
    }
    EXPECT_EQ(matching(run.output, std::regex("watch: level 4 (won|lost) .*")), std::vector<std::string>{"watch: level 4 won with 3 stars"});
    EXPECT_TRUE(leftBehind().empty()) << leftBehind().front();

    // A picture two ticks before the end shows the panel over the level.
    const std::smatch ticks = [&] {
        std::smatch match;
        std::regex_search(run.output, match, std::regex("run: ([0-9]+) ticks"));
        return match;
    }();
    ASSERT_FALSE(ticks.empty());
    const fs::path script = home_.parent_path() / (home_.filename().string() + ".script");
    const fs::path picture = home_.parent_path() / (home_.filename().string() + ".png");
    std::ofstream(script) << std::stoll(ticks[1]) - 2 << " screenshot " << picture.string() << "\n";
    const testsupport::CommandResult shot = watch(4, " --script " + script.string());
    fs::remove(script);
    fs::remove(picture);
    EXPECT_NE(shot.output.find(picture.string() + ": scene mw::Scene layers KBLPlayScene inside "
                                                  "KBLPlayScene>BackgroundScene KBLPlayScene>LevelScene "
                                                  "KBLPlayScene>KBLCompleteScene"),
              std::string::npos)
        << shot.output;
}

TEST_F(WatchTest, ALockedLevelOpensAndAGivenSaveFolderIsUsed)
{
    // A fresh save holds every group after the first behind its padlock.
    const fs::path saves = home_ / "saves";
    const testsupport::CommandResult run = watch(6, " --writable-dir " + saves.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("D: LevelScene:6"), std::string::npos) << run.output;
    EXPECT_EQ(matching(run.output, std::regex("watch: level 6 (won|lost) with [0-9] stars")).size(), 1u) << run.output;
    EXPECT_FALSE(fs::is_empty(saves));
}

/// The game's resources copied into folder, with level 4's stored solution
/// replaced by taps ("" removes it), and its level file emptied when told.
void copyResourcesWithSolution(const fs::path& folder, const std::string& taps, bool emptyLevel)
{
    fs::copy(MW_RESOURCE_DIR, folder, fs::copy_options::recursive);
    fs::remove(folder / "4.taps");
    if (!taps.empty()) {
        std::ofstream(folder / "4.taps") << taps << "\n";
    }
    if (emptyLevel) {
        std::ofstream(folder / "4.txt", std::ios::trunc);
    }
}

TEST_F(WatchTest, AWatchWithoutAThreeStarWinEndsABoundedTimeAfterItsLastTapWithStatusOne)
{
    struct Case {
        const char* name;
        const char* taps; // level 4's solution in the copied resources
        const char* outcome;
        bool emptyLevel = false;
    };
    const Case cases[] = {
        {"blocks left standing", "30:130,166", "watch: level 4 did not end within 30 s of its last tap"},
        {"a tap on nothing", "30:10,400", "watch: level 4 did not end within 30 s of its last tap"},
        {"no solution to play", "", "watch: level 4 did not end within 30 s of its last tap"},
        {"a cage tapped first", "30:60,45 60:190,65 195:130,86 237:211,45", "watch: level 4 won with 2 stars"},
        {"a level that cannot be loaded", "30:190,65", "watch: level 4 could not be loaded from 4.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path resources = home_ / "resources";
        fs::remove_all(resources);
        copyResourcesWithSolution(resources, c.taps, c.emptyLevel);
        const testsupport::CommandResult run = testsupport::runCommand(watchCommand(4, "", resources.string()));
        EXPECT_EQ(run.status, 1) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        EXPECT_EQ(matching(run.output, std::regex(c.outcome)).size(), 1u) << run.output.substr(0, 3000);
        // The 30 s are of play: a few hundred ticks of taps and falls at most before them.
        std::smatch ticks;
        ASSERT_TRUE(std::regex_search(run.output, ticks, std::regex("run: ([0-9]+) ticks")));
        EXPECT_LT(std::stoll(ticks[1]), 40 * 60) << c.name;
    }
}

TEST_F(WatchTest, AWatchRemovesTheFoldersOfKilledWatchesButNeverOneInUse)
{
    const fs::path temp = home_ / "tmp";
    fs::create_directories(temp);
    const std::string inTemp = "TMPDIR=" + temp.string() + " ";
    auto folders = [&] {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    auto locked = [](const fs::path& folder) { return fs::exists(folder / "scratch.lock"); };

    // A watch that is still running (held still meanwhile).
    const pid_t running = spawn(inTemp + watchCommand(6));
    ASSERT_GT(running, 0);
    ASSERT_TRUE(waitFor([&] { return folders().size() == 1 && locked(folders()[0]); }));
    ::kill(running, SIGSTOP);
    const fs::path inUse = folders()[0];

    // A watch killed in mid-play leaves its folder behind.
    const pid_t killed = spawn(inTemp + watchCommand(6));
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(waitFor([&] { return folders().size() == 2 && locked(folders()[0]) && locked(folders()[1]); }));
    ::kill(killed, SIGKILL);
    EXPECT_EQ(reap(killed), -1);
    const std::vector<fs::path> both = folders();
    const fs::path leftBehind = both[0] == inUse ? both[1] : both[0];
    EXPECT_TRUE(fs::exists(leftBehind / "scratch.lock"));

    // A folder being made (no lock yet) and one that lost its lock long ago.
    const fs::path beingMade = temp / "marblewick-watch-fresh1";
    const fs::path stale = temp / "marblewick-watch-stale1";
    fs::create_directories(beingMade);
    fs::create_directories(stale);
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));

    const testsupport::CommandResult next = testsupport::runCommand(inTemp + watchCommand(4));
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_FALSE(fs::exists(leftBehind));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(beingMade));
    EXPECT_TRUE(locked(inUse)) << "the running watch's folder is intact";

    ::kill(running, SIGCONT);
    EXPECT_EQ(reap(running), 0);
    EXPECT_FALSE(fs::exists(inUse)) << "a watch removes its own folder at its end";
    EXPECT_EQ(folders(), std::vector<fs::path>{beingMade});
}

// Every stored solution played through the real game wins with three stars,
// as `marblewick-level check` finds it does in the tool. Each level is one
// ctest entry of a few seconds; not in the sanitizer stage, where they would
// take minutes each.
#ifndef MW_SANITIZED
class StoredSolutionWatch : public WatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredSolutionWatch, WinsWithThreeStars)
{
    const int level = GetParam();
    // The seeds players' runs were seen to differ on.
    const int seeds[] = {1, 2, 3, 77};
    const int seed = seeds[level % 4];
    const testsupport::CommandResult run = testsupport::runCommand(watchCommand(level, "", MW_RESOURCE_DIR, seed));
    const int shown = level == 0 ? 1 : level;
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_EQ(matching(run.output, std::regex("watch: level [0-9]+ (won|lost|did not end).*")),
              std::vector<std::string>{"watch: level " + std::to_string(shown) + " won with 3 stars"})
        << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StoredSolutionWatch, ::testing::Range(0, 31));
#endif

TEST_F(WatchTest, AnUnknownLevelIsRefused)
{
    for (const char* level : {"31", "-1", "four"}) {
        const testsupport::CommandResult run =
            testsupport::runCommand(kGame + " --headless --watch " + level);
        EXPECT_EQ(run.status, 2) << level << "\n" << run.output;
    }
}

} // namespace
