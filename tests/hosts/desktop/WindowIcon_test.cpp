// The real game in a real window (a private X server): the window carries
// the game's icon, as a desktop's title bar and task bar read it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/sdl/XvfbServer.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

/// The game running in a window until the object goes.
class RunningGame {
public:
    explicit RunningGame(const fs::path& saves)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string program = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";
            ::execl(program.c_str(), program.c_str(), "--log", "warn", "--writable-dir", saves.c_str(), "--ticks",
                    "36000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~RunningGame()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

private:
    pid_t pid_ = -1;
};

/// The X id of the top-level window titled "Marblewick", or "" while there is none.
std::string marblewickWindow()
{
    const std::string tree = testsupport::runCommand("xwininfo -root -tree").output;
    std::smatch found;
    static const std::regex kLine(R"((0x[0-9a-f]+) "Marblewick")");
    return std::regex_search(tree, found, kLine) ? found[1].str() : std::string();
}

TEST(WindowIcon, TheGamesWindowShowsTheGamesIcon)
{
    ASSERT_EQ(testsupport::runCommand("command -v xwininfo && command -v xprop").status, 0)
        << "xwininfo and xprop are missing (Debian package x11-utils)";
    mw::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start());
    const fs::path saves = fs::temp_directory_path() / ("mw_window_icon_" + std::to_string(::getpid()));
    fs::remove_all(saves);
    {
        RunningGame game(saves);
        // Waits for the window itself, however slowly the machine starts the game.
        std::string window;
        std::string icon;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            window = marblewickWindow();
            if (!window.empty()) {
                icon = testsupport::runCommand("xprop -id " + window + " _NET_WM_ICON").output;
                if (icon.find("_NET_WM_ICON(CARDINAL) = ") != std::string::npos) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window.empty()) << "no window titled Marblewick came up";
        // xprop reads the property's width and height and draws the picture.
        EXPECT_NE(icon.find("Icon (64 x 64):"), std::string::npos) << icon.substr(0, 200);
    }
    fs::remove_all(saves);
}

} // namespace
