// The `marblewick` program itself, run as a user runs it: its command line
// errors, and headless runs of the real game with screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "saves/GameDataMananger.h"
#include "HostOptions.h"
#include "engine/textures/Image.h"
#include "engine/platform/sdl/XvfbServer.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MarblewickProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kProgram)) << kProgram << " is not built";
        dir_ = fs::temp_directory_path() /
               ("mw_program_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs the game headless on a script in its own save folder.
    testsupport::CommandResult runHeadless(const std::string& name, const std::string& script,
                                           const std::string& extra = "")
    {
        const fs::path scriptFile = dir_ / (name + ".script");
        std::ofstream(scriptFile) << script;
        return testsupport::runCommand(kProgram + " --headless --log warn --resources " MW_RESOURCE_DIR +
                                       " --writable-dir " + (dir_ / (name + "-saves")).string() + " --script " +
                                       scriptFile.string() + " " + extra);
    }

    fs::path dir_;
};

TEST_F(MarblewickProgram, BadCommandLinesExitTwoWithTheUsage)
{
    const fs::path badScript = dir_ / "bad.script";
    std::ofstream(badScript) << "5 fly 1 2\n";
    const std::vector<std::string> cases{
        "--bogus", "--frame 0x480", "--frame 320", "--seed many", "--ticks 0", "--log loud", "--frame",
        "--headless", // nothing would end the run
    };
    for (const std::string& args : cases) {
        const testsupport::CommandResult result = testsupport::runCommand(kProgram + " " + args);
        EXPECT_EQ(result.status, 2) << args << "\n" << result.output;
        EXPECT_NE(result.output.find("usage: marblewick"), std::string::npos) << args << "\n" << result.output;
    }
    const testsupport::CommandResult script =
        testsupport::runCommand(kProgram + " --headless --script " + badScript.string());
    EXPECT_EQ(script.status, 2) << script.output;
    EXPECT_NE(script.output.find("line 1"), std::string::npos) << script.output;
}

TEST_F(MarblewickProgram, AScriptWrittenOutOfTickOrderRunsSortedWithAWarningOnStandardError)
{
    // Written as delays, the quit would come first; ticks are absolute, so the screenshot still runs.
    for (const bool inOrder : {false, true}) {
        SCOPED_TRACE(inOrder ? "in order" : "out of order");
        const fs::path shot = dir_ / "shot.png";
        fs::remove(shot);
        const fs::path script = dir_ / "order.script";
        std::ofstream(script) << (inOrder ? "1 screenshot " + shot.string() + "\n3 quit\n"
                                          : "3 quit\n1 screenshot " + shot.string() + "\n");
        const fs::path errors = dir_ / "stderr.txt";
        const testsupport::CommandResult run = testsupport::runCommand(
            "{ " + kProgram + " --headless --log warn --resources " MW_RESOURCE_DIR " --writable-dir " +
            (dir_ / "saves").string() + " --script " + script.string() + " 2>" + errors.string() + "; }");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(fs::exists(shot));
        EXPECT_EQ(run.output.find("warning"), std::string::npos) << "standard output:\n" << run.output;
        const std::string warning = "marblewick: warning: " + script.string() +
                                    ": line 2 (tick 1) runs before line 1 (tick 3): ticks count from the start of "
                                    "the run and the lines run in tick order\n";
        EXPECT_EQ(readBytes(errors), inOrder ? "" : warning);
    }
}

TEST_F(MarblewickProgram, WithNoDisplayAWindowedRunStopsAndNamesTheHeadlessForm)
{
    // SDL falls back to a driver that shows nothing when no display answers.
    for (const std::string display : {"", "DISPLAY=:99999 "}) {
        const testsupport::CommandResult result =
            testsupport::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + display + kProgram +
                                    " --ticks 3 --writable-dir " + (dir_ / "saves").string());
        EXPECT_EQ(result.status, 1) << display << "\n" << result.output;
        EXPECT_NE(result.output.find("--headless"), std::string::npos) << display << "\n" << result.output;
    }
}

TEST_F(MarblewickProgram, FoldersThatCannotServeEndTheRunWithOneLineNamingThem)
{
    fs::create_directories(dir_ / "empty");
    std::ofstream(dir_ / "file") << "not a folder";
    struct Case {
        std::string args;
        std::string names; ///< the folder the one line must name
    };
    const std::vector<Case> cases{
        {"--resources /nonexistent", "/nonexistent"},
        {"--resources " + (dir_ / "empty").string(), (dir_ / "empty").string()},
        {"--resources " + (dir_ / "file").string(), (dir_ / "file").string()},
        {"--resources " MW_RESOURCE_DIR " --writable-dir " + (dir_ / "file").string(), (dir_ / "file").string()},
    };
    for (const Case& c : cases) {
        const testsupport::CommandResult result = testsupport::runCommand(
            kProgram + " --headless --ticks 3 --writable-dir " + (dir_ / "saves").string() + " " + c.args);
        EXPECT_NE(result.status, 0) << c.args << "\n" << result.output;
        EXPECT_NE(result.output.find(c.names), std::string::npos) << c.args << "\n" << result.output;
        EXPECT_EQ(result.output.find("\nmarblewick"), std::string::npos) << "more than one line\n" << result.output;
    }
}

// What the mixer plays in a window, written by SDL's disk audio driver (float
// stereo, the layout the game opens): level 3 won by its stored solution, the
// three stars and their jingles overlapping over the play music.
TEST_F(MarblewickProgram, InAWindowTheWinPanelsStarsAndJinglesOverlapWithoutClipping)
{
    mw::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start());
    const fs::path script = dir_ / "win.script";
    std::ofstream(script) << "560 await KBLMainScene\n"
                             "560 tap 160 222\n"      // play
                             "561 await KBLMenuScene\n"
                             "620 tap 95 336\n"       // level 3
                             "621 await LevelScene\n"
                             "681 tap 232 45\n778 tap 232 45\n820 tap 274 45\n862 tap 190 45\n"
                             "863 await KBLCompleteScene\n"
                             "1043 quit\n";
    const fs::path raw = dir_ / "mix.raw";
    const testsupport::CommandResult result = testsupport::runCommand(
        // Mesa's fast software rasteriser, so that the window keeps up with its
        // ticks. Under the sanitizers, the allocations that the window's GL driver
        // (unloaded by the time of the report, so unnamed in it) and D-Bus keep
        // for the life of the process are no leak of the game's.
        "ASAN_OPTIONS=detect_leaks=0 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() +
        " " + kProgram +
        " --frame 320x480 --seed 2 --log warn --feed-url= --resources " +
        MW_RESOURCE_DIR + " --writable-dir " + (dir_ / "saves").string() + " --script " + script.string());
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream in(raw, std::ios::binary);
    std::size_t samples = 0;
    std::size_t atFullScale = 0;
    float peak = 0.0f;
    for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample); ++samples) {
        atFullScale += std::fabs(sample) >= 0.999f ? 1 : 0;
        peak = std::max(peak, std::fabs(sample));
    }
    ASSERT_GT(samples, 44100u * 2 * 10) << "less than ten seconds of sound were written";
    EXPECT_EQ(atFullScale, 0u) << "samples at full scale; peak " << peak;
    EXPECT_GT(peak, 0.5f) << "the sounds did not play";
}

TEST_F(MarblewickProgram, HeadlessRunsOfTheSameSeedGiveTheSamePicturesAndTheSplashHandsOver)
{
    std::vector<std::vector<std::string>> runs;
    for (const std::string name : {"first", "second"}) {
        const fs::path splash = dir_ / (name + "-splash.png");
        const fs::path home = dir_ / (name + "-home.png");
        const testsupport::CommandResult result =
            runHeadless(name, "1 screenshot " + splash.string() + "\n545 screenshot " + home.string() + "\n",
                        "--seed 42");
        ASSERT_EQ(result.status, 0) << result.output;
        runs.push_back({readBytes(splash), readBytes(home)});
    }
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_EQ(runs[0][0], runs[1][0]) << "splash pictures differ between two runs of one seed";
    EXPECT_EQ(runs[0][1], runs[1][1]) << "home pictures differ between two runs of one seed";
    EXPECT_NE(runs[0][0], runs[0][1]) << "still on the splash after nine seconds";

    mw::Image image;
    ASSERT_TRUE(image.initWithFile((dir_ / "first-splash.png").string()));
    EXPECT_EQ(image.getWidth(), 480);
    EXPECT_EQ(image.getHeight(), 720);
}

TEST_F(MarblewickProgram, ScreenshotsHaveTheFrameSize)
{
    const fs::path shot = dir_ / "small.png";
    const testsupport::CommandResult result = runHeadless("small", "1 screenshot " + shot.string() + "\n1 quit\n",
                                                          "--frame 320x480");
    ASSERT_EQ(result.status, 0) << result.output;
    mw::Image image;
    ASSERT_TRUE(image.initWithFile(shot.string()));
    EXPECT_EQ(image.getWidth(), 320);
    EXPECT_EQ(image.getHeight(), 480);
}

TEST_F(MarblewickProgram, VersionIsTheOneSaveFilesAreNamedWith)
{
    const testsupport::CommandResult version = testsupport::runCommand(kProgram + " --version");
    ASSERT_EQ(version.status, 0) << version.output;
    const std::string prefix = "marblewick ";
    ASSERT_EQ(version.output.rfind(prefix, 0), 0u) << version.output;
    ASSERT_EQ(version.output.back(), '\n');
    const std::string printed = version.output.substr(prefix.size(), version.output.size() - prefix.size() - 1);
    EXPECT_EQ(printed, MARBLEWICK_VERSION);

    const testsupport::CommandResult run = runHeadless("saves", "1 quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string named = "GameData_" + GameDataMananger::versionTagFor(printed) + "_";
    int saves = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "saves-saves")) {
        EXPECT_EQ(entry.path().filename().string().rfind(named, 0), 0u) << entry.path();
        ++saves;
    }
    EXPECT_GT(saves, 0);
}

TEST_F(MarblewickProgram, HelpPrintsTheUsageWithTheKeys)
{
    const testsupport::CommandResult help = testsupport::runCommand(kProgram + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, HostOptions::usage("marblewick"));
}

} // namespace
