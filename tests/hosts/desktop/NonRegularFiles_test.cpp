// What the game and its tools open by name, with something other than a
// small regular file at that name: a FIFO (which blocks a plain open until a
// writer comes), a folder, a link to /dev/zero (endless) and a 2 GB sparse
// file. Every run must end at once, skip the thing with a line, and leave it
// alone; only a regular file too large for its use is removed, where a
// damaged file of that kind would be (a save, the feed cache).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/RunCommand.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kBin = MW_BINARY_DIR;
const std::string kGame = kBin + "/hosts/desktop/marblewick --headless --log info --resources " MW_RESOURCE_DIR;
const std::string kSaveTool = kBin + "/tools/save/marblewick-save";
const std::string kLevelTool = kBin + "/tools/level/marblewick-level";

enum class Kind { Fifo, Folder, LinkToZero, Sparse2GB };

void make(Kind kind, const fs::path& at)
{
    fs::create_directories(at.parent_path());
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case Kind::Folder:
        fs::create_directories(at);
        break;
    case Kind::LinkToZero:
        fs::create_symlink("/dev/zero", at);
        break;
    case Kind::Sparse2GB: {
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
        break;
    }
    }
}

/// The kind found at the name now (lstat), to see that it was left alone (a
/// save written anew at the name of a removed 2 GB file is small).
bool stillThere(Kind kind, const fs::path& at)
{
    const fs::file_status status = fs::symlink_status(at);
    switch (kind) {
    case Kind::Fifo: return fs::is_fifo(status);
    case Kind::Folder: return fs::is_directory(status);
    case Kind::LinkToZero: return fs::is_symlink(status);
    case Kind::Sparse2GB: return fs::is_regular_file(status) && fs::file_size(at) == std::uintmax_t{2} << 30;
    }
    return false;
}

struct Use {
    const char* name;
    const char* at;    ///< where the thing goes, inside the test folder
    bool succeeds;     ///< the run ends with status 0 (else a failure status, not a hang)
    bool largeRemoved; ///< a too large regular file there counts as damaged and is deleted
    std::function<std::string(const fs::path& dir)> command;
};

} // namespace

TEST(NonRegularFiles, EveryNameOpenedSkipsWhatIsNoSmallRegularFileWithoutWaiting)
{
    const auto game = [](const std::string& extra) {
        return [extra](const fs::path& dir) { return kGame + " --writable-dir " + (dir / "w").string() + " " + extra; };
    };
    const Use uses[] = {
        {"a save name at start", "w/GameData_1_0_0_3.xml", true, true, game("--ticks 30")},
        // The home screen (after the splash) asks the banner for the feed, which reads the cache.
        {"the feed cache", "w/json.text", true, true, game("--ticks 700")},
        {"the script", "script", false, false,
         [](const fs::path& dir) { return kGame + " --writable-dir " + (dir / "w").string() + " --script " + (dir / "script").string(); }},
        {"marblewick-save files", "w/GameData_1_0_0_3.xml", true, false,
         [](const fs::path& dir) { return kSaveTool + " --dir " + (dir / "w").string() + " files"; }},
        // --force: without it, set refuses to start over when no save loads (the 2 GB one).
        {"marblewick-save set", "w/GameData_1_0_0_3.xml", true, true,
         [](const fs::path& dir) { return kSaveTool + " --force --dir " + (dir / "w").string() + " set game_states_ismusic false"; }},
        {"marblewick-level check", "7.txt", false, false,
         [](const fs::path& dir) { return kLevelTool + " check " + (dir / "7.txt").string(); }},
    };
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"FIFO", Kind::Fifo}, {"folder", Kind::Folder}, {"link to /dev/zero", Kind::LinkToZero},
                 {"2 GB sparse file", Kind::Sparse2GB}};
    for (const Use& use : uses) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(use.name) + " holding a " + kind.name);
            const fs::path dir = testsupport::freshTestFolder("mw-special");
            fs::create_directories(dir / "w");
            make(kind.kind, dir / use.at);
            // A hang shows as the time-out's status 124.
            const testsupport::CommandResult run = testsupport::runCommand("timeout 60 " + use.command(dir));
            EXPECT_NE(run.status, 124) << "the run waited on the file\n" << run.output;
            if (use.succeeds) {
                EXPECT_EQ(run.status, 0) << run.output;
            } else {
                EXPECT_GT(run.status, 0) << run.output;
            }
            EXPECT_NE(run.output.find(fs::path(use.at).filename().string()), std::string::npos)
                << "a line names what was skipped\n" << run.output;
            const bool removed = kind.kind == Kind::Sparse2GB && use.largeRemoved;
            EXPECT_EQ(stillThere(kind.kind, dir / use.at), !removed) << run.output;
            fs::remove_all(dir);
        }
    }
}
