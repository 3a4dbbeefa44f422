// The save family under what players and their machines do to a save folder:
// stray files, unreadable copies, failed writes, odd names, damaged documents,
// the wrong app ID, and two writers at once. Each case starts from a folder
// the game saved into, does one thing to it, runs marblewick-save set on a
// new key, and then checks that the old values still load, that every file
// that is not a family copy is as it was, and, where the disk allows the
// write, that the new value stands in at least two copies that load strictly.

#include "support/RunCommand.h"

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"
#include "saves/zipUtility.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/DirectoryLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/save/marblewick-save";
const std::string kGame = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";
constexpr const char* kAppID = "com.quillbox.games.marblewick";
constexpr uid_t kNobody = 65534;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text that deflate cannot shrink much, so every archive is a few kilobytes.
std::string filler()
{
    std::string text;
    unsigned state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

// A save folder owned by an unprivileged user, so that permissions hold even
// when the suite runs as root; every command runs as that user.
class SaveFolder {
public:
    SaveFolder()
    {
        char name[] = "/tmp/mw-save-cases-XXXXXX";
        path_ = ::mkdtemp(name);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0) << path_;
            asUser_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
    }
    ~SaveFolder()
    {
        ::chmod(path_.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const std::string& path() const { return path_; }
    fs::path file(const std::string& name) const { return fs::path(path_) / name; }

    /// Runs a shell command line as the folder's user; DIR in it stands for the folder.
    testsupport::CommandResult sh(std::string line) const
    {
        for (std::size_t at = line.find("DIR"); at != std::string::npos; at = line.find("DIR", at)) {
            line.replace(at, 3, "'" + path_ + "'");
        }
        std::string quoted;
        for (char c : line) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return testsupport::runCommand(asUser_ + "bash -c '" + quoted + "'");
    }

    /// marblewick-save --dir DIR args.
    testsupport::CommandResult save(const std::string& args) const { return sh(kTool + " --dir DIR " + args); }

    /// What marblewick-save get prints for key (its standard output alone).
    testsupport::CommandResult get(const std::string& key, const std::string& options = "") const
    {
        return sh(kTool + " --dir DIR " + options + " get " + key + " 2>/dev/null");
    }

    /// Family copies directly in the folder, by name.
    std::vector<std::string> familyFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            std::string tag;
            long long index = 0;
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && GameDataMananger::parseFamilyName(name, tag, index)) {
                names.push_back(name);
            }
        }
        return names;
    }

    /// How many family copies load strictly and hold value under key.
    int copiesHolding(const std::string& key, const std::string& value) const
    {
        int count = 0;
        for (const std::string& name : familyFiles()) {
            auto document = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
            if (document->loadFile(file(name).string(), kAppID, true) == GameDataOperate::LoadStatus::Loaded &&
                document->getStringForKey(key, "") == value) {
                ++count;
            }
            document->discard();
        }
        return count;
    }

    /// Every entry under the folder that is not a family copy directly in it,
    /// with its kind, mode and bytes.
    std::map<std::string, std::string> others() const
    {
        std::map<std::string, std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(path_)) {
            const fs::path relative = fs::relative(entry.path(), path_);
            std::string tag;
            long long index = 0;
            if (relative.parent_path().empty() && entry.is_regular_file() &&
                GameDataMananger::parseFamilyName(relative.string(), tag, index)) {
                continue;
            }
            struct stat status {};
            ::lstat(entry.path().c_str(), &status);
            seen[relative.string()] = std::to_string(status.st_mode) + ":" +
                                      (entry.is_regular_file() ? readFile(entry.path()) : std::string());
        }
        return seen;
    }

    /// Replaces file name by an archive holding xml as the game's password protects it.
    void writeArchive(const std::string& name, const std::string& xml) const
    {
        auto archive = mw::RefPtr<zipUtility>::adopt(new zipUtility());
        ASSERT_TRUE(archive->createZipFile(file(name).string(), kAppID));
        ASSERT_TRUE(archive->addFileToZipWithMemory(xml.data(), xml.size(), name));
        ASSERT_TRUE(archive->closeZipFile());
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(file(name).c_str(), kNobody, kNobody), 0) << name;
        }
    }

    /// The newest family copy's name and index.
    std::string newest(long long* indexOut = nullptr) const
    {
        std::vector<std::string> names = familyFiles();
        GameDataMananger::sortFileNames(names);
        std::string tag;
        long long index = 0;
        if (!names.empty()) {
            GameDataMananger::parseFamilyName(names.front(), tag, index);
        }
        if (indexOut) {
            *indexOut = index;
        }
        return names.empty() ? std::string() : names.front();
    }

private:
    std::string path_;
    std::string asUser_;
};

class SaveReproducers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(kTool.c_str(), X_OK), 0) << "build marblewick-save first: " << kTool;
    }
    void TearDown() override { mw::AutoreleasePool::getInstance().drain(); }
};

struct Case {
    const char* name;
    std::function<void(SaveFolder&)> prepare;
    std::string command;   ///< marblewick-save arguments, or a bash line with DIR
    int status;            ///< its expected exit status
    bool diskAllowsWrite;  ///< the new value must then stand in two copies
};

const std::string kOldCount = "5";
const std::string kDamagedXml[] = {
    "<Root><game_states_play_count>99</game_states_play_count></Root><Root/>",
    "<Root><game_states_play_count>9&#0;9</game_states_play_count></Root>",
    "<Root xmlns:xi=\"http://www.w3.org/2001/XInclude\"><game_states_play_count>99</game_states_play_count>"
    "<xi:include href=\"/etc/hostname\" parse=\"text\"/></Root>",
};

std::function<void(SaveFolder&)> damageNewest(const std::string& xml)
{
    return [xml](SaveFolder& folder) {
        folder.writeArchive(folder.newest(), xml);
        EXPECT_EQ(folder.get("game_states_play_count").output, kOldCount + "\n") << "the tool reads the intact backup";
    };
}

} // namespace

TEST_F(SaveReproducers, EachMishapKeepsTheOldValuesAndTheUnrelatedFiles)
{
    const std::string set = "set new_key 6";
    const Case cases[] = {
        {"save-like files in a subfolder",
         [](SaveFolder& f) {
             f.sh("mkdir DIR/old && for i in 90 91 92 93; do cp DIR/GameData_1_0_0_0.xml DIR/old/GameData_1_0_0_$i.xml; done");
         },
         set, 0, true},
        {"files that are not saves",
         [](SaveFolder& f) { f.sh("echo notes > DIR/MyGameData_notes.txt && echo readme > DIR/GameData_readme.txt"); },
         set, 0, true},
        {"a save that cannot be read", [](SaveFolder& f) { f.sh("chmod 000 DIR/" + f.newest()); }, set, 0, true},
        {"a full disk", nullptr, "trap \"\" XFSZ; ulimit -f 1; exec " + kTool + " --dir DIR " + set, 1, false},
        {"a read-only folder", [](SaveFolder& f) { f.sh("chmod 555 DIR"); }, set, 1, false},
        {"an index near the integer limit",
         [](SaveFolder& f) { f.sh("cp DIR/" + f.newest() + " DIR/GameData_1_0_0_9223372036854775807.xml"); }, set, 0,
         true},
        {"a folder named like the next save",
         [](SaveFolder& f) {
             long long index = 0;
             f.newest(&index);
             f.sh("mkdir DIR/GameData_1_0_0_" + std::to_string(index + 1) + ".xml");
         },
         set, 0, true},
        {"two roots in the newest copy", damageNewest(kDamagedXml[0]), set, 0, true},
        {"a NUL character reference in the newest copy", damageNewest(kDamagedXml[1]), set, 0, true},
        {"an XInclude in the newest copy", damageNewest(kDamagedXml[2]), set, 0, true},
        {"the wrong app ID", nullptr, "--app-id wrong.id set x 1", 1, false},
    };
    const std::string fill = filler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFolder folder;
        ASSERT_EQ(folder.save("set game_states_play_count " + kOldCount).status, 0);
        ASSERT_EQ(folder.save("set filler " + fill).status, 0);
        if (c.prepare) {
            c.prepare(folder);
        }
        const auto othersBefore = folder.others();
        const int copiesBefore = folder.copiesHolding("filler", fill);
        const auto familyBefore = folder.familyFiles();
        const bool isBashLine = c.command.find("DIR") != std::string::npos;
        const testsupport::CommandResult run = isBashLine ? folder.sh(c.command) : folder.save(c.command);
        EXPECT_EQ(run.status, c.status) << run.output;
        folder.sh("chmod 755 DIR");

        EXPECT_EQ(folder.others(), othersBefore) << "every file that is not a family copy is as it was";
        EXPECT_EQ(folder.get("game_states_play_count").output, kOldCount + "\n");
        EXPECT_GE(folder.copiesHolding("filler", fill), std::min(copiesBefore, 2)) << "old values stay in the family";
        EXPECT_GE(folder.familyFiles().size(), std::min<std::size_t>(familyBefore.size(), 4));
        if (c.diskAllowsWrite) {
            EXPECT_GE(folder.copiesHolding("new_key", "6"), 2);
        } else {
            EXPECT_EQ(folder.copiesHolding("new_key", "6"), 0);
            EXPECT_NE(run.output.find("marblewick-save:"), std::string::npos) << "a failure says so: " << run.output;
        }
    }
}

TEST_F(SaveReproducers, ForceSetsOverSavesOfAnotherAppID)
{
    SaveFolder folder;
    ASSERT_EQ(folder.save("set game_states_play_count 5").status, 0);
    EXPECT_EQ(folder.save("--app-id wrong.id set x 1").status, 1);
    EXPECT_EQ(folder.save("--app-id wrong.id --force set x 1").status, 0);
    EXPECT_EQ(folder.get("x", "--app-id wrong.id").output, "1\n");
}

TEST_F(SaveReproducers, ParallelSetsOfDifferentKeysKeepBoth)
{
    SaveFolder folder;
    constexpr int kRounds = 100;
    int lost = 0;
    std::size_t mostFiles = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string r = std::to_string(round);
        const auto both = folder.sh(kTool + " --dir DIR set a " + r + " 2>/dev/null & first=$!; " + kTool +
                                    " --dir DIR set b " + r + " 2>/dev/null & second=$!; wait $first && wait $second");
        EXPECT_EQ(both.status, 0) << both.output;
        const bool kept = folder.copiesHolding("a", r) >= 2 && folder.copiesHolding("b", r) >= 2;
        lost += kept ? 0 : 1;
        mostFiles = std::max(mostFiles, folder.familyFiles().size());
    }
    EXPECT_EQ(lost, 0) << "rounds in which a key was not kept in two copies";
    EXPECT_LE(mostFiles, 4u);
}

TEST_F(SaveReproducers, OneWriterPerFolder)
{
    SaveFolder folder;
    mw::DirectoryLock held;
    ASSERT_EQ(held.lock(folder.path(), 0), mw::DirectoryLock::Result::Locked);

    if (::access(kGame.c_str(), X_OK) == 0) {
        const auto game = folder.sh(kGame + " --headless --ticks 2 --writable-dir DIR");
        EXPECT_EQ(game.status, 1);
        EXPECT_NE(game.output.find("the game is already running in"), std::string::npos) << game.output;
    } else {
        ADD_FAILURE() << "build marblewick first: " << kGame;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto busy = folder.save("set a 1");
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.output.find("is in use by a running game"), std::string::npos) << busy.output;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "set waits a few seconds";
    EXPECT_TRUE(folder.familyFiles().empty()) << "nothing written while locked";

    // A holder that lets go within the wait: set goes ahead.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        held.unlock();
    });
    const auto waited = folder.save("set a 2");
    release.join();
    EXPECT_EQ(waited.status, 0) << waited.output;
    EXPECT_GE(folder.copiesHolding("a", "2"), 2);
}

TEST_F(SaveReproducers, AFolderThatCanBeWrittenButNotListedIsNeverWritten)
{
    SaveFolder folder;
    ASSERT_EQ(folder.save("set game_states_play_count 5").status, 0);
    const auto everything = [&] {
        std::map<std::string, std::string> seen = folder.others();
        for (const std::string& name : folder.familyFiles()) {
            seen[name] = readFile(folder.file(name));
        }
        return seen;
    };
    const auto before = everything();
    folder.sh("chmod 300 DIR");

    const auto set = folder.save("set game_states_play_count 6");
    EXPECT_EQ(set.status, 1) << set.output;
    EXPECT_NE(set.output.find("nothing was changed"), std::string::npos) << set.output;
    if (::access(kGame.c_str(), X_OK) == 0) {
        const auto game = folder.sh(kGame + " --headless --ticks 30 --writable-dir DIR");
        EXPECT_EQ(game.status, 0) << game.output;
        const std::string off = "are off:";
        const std::size_t first = game.output.find(off);
        EXPECT_NE(first, std::string::npos) << "the game says it plays without saving: " << game.output;
        EXPECT_EQ(game.output.find(off, first + 1), std::string::npos) << "once: " << game.output;
    } else {
        ADD_FAILURE() << "build marblewick first: " << kGame;
    }
    folder.sh("chmod 700 DIR");
    EXPECT_EQ(everything(), before) << "nothing written, renamed or deleted";
    EXPECT_EQ(folder.get("game_states_play_count").output, "5\n");
}
