// `marblewick --watch N`: a level designer watches a level's stored solution
// played on the real play screen, the guide showing each tap before it lands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() / ("mw_watch_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }

    /// A headless watch of level n with the player's saves where the desktop
    /// keeps them, under a home of the test's own; extra options appended.
    testsupport::CommandResult watch(int n, const std::string& extra = "") const
    {
        return testsupport::runCommand("HOME=" + home_.string() + " XDG_DATA_HOME=" + (home_ / "data").string() + " " +
                                       kGame + " --headless --log debug --seed 7 --frame 320x480 --resources " +
                                       MW_RESOURCE_DIR + " --watch " + std::to_string(n) + extra);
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

TEST_F(WatchTest, AnUnknownLevelIsRefused)
{
    for (const char* level : {"31", "-1", "four"}) {
        const testsupport::CommandResult run =
            testsupport::runCommand(kGame + " --headless --watch " + level);
        EXPECT_EQ(run.status, 2) << level << "\n" << run.output;
    }
}

} // namespace
