#include <gtest/gtest.h>

#include "saves/GameDataMananger.h"
#include "saves/zipUtility.h"

#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/save/marblewick-save";

struct Result {
    int status = -1;
    std::string out;
};

// Runs the tool with args and returns its exit status and standard output.
Result tool(const std::string& args)
{
    Result result;
    FILE* pipe = ::popen((kTool + " " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(kTool.c_str(), X_OK), 0) << "build marblewick-save first: " << kTool;
        char name[] = "/tmp/mw-save-tool-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir() const { return "--dir '" + dir_ + "' "; }

    std::string dir_;
};

} // namespace

TEST_F(SaveToolTest, SetsAndReadsTheSaveFamily)
{
    EXPECT_EQ(tool(dir() + "get game_states_ismusic").status, 1) << "nothing saved yet";
    EXPECT_EQ(tool(dir() + "files").out, "");

    EXPECT_EQ(tool(dir() + "set game_states_ismusic false").status, 0);
    EXPECT_EQ(tool(dir() + "set game_record_level_star '1,3;2,3;3,3;4,3;5,1;'").status, 0);

    const Result value = tool(dir() + "get game_states_ismusic");
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.out, "false\n");
    const Result absent = tool(dir() + "get game_states_play_count");
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");

    EXPECT_EQ(tool(dir() + "files").out, "* GameData_1_0_0_5.xml\n"
                                         "  GameData_1_0_0_4.xml\n"
                                         "  GameData_1_0_0_1.xml\n"
                                         "  GameData_1_0_0_0.xml\n");
    const std::string xml = tool(dir() + "dump").out;
    EXPECT_NE(xml.find("<game_states_ismusic>false</game_states_ismusic>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("entries in the zip file"), std::string::npos) << "diagnostics stay off standard output";

    const std::string stars = tool(dir() + "stars").out;
    EXPECT_NE(stars.find("level 5: 1\n"), std::string::npos) << stars;
    EXPECT_NE(stars.find("level 10: 0\n"), std::string::npos) << "13 stars open levels 6 to 10";
    EXPECT_NE(stars.find("level 11: 0 locked\n"), std::string::npos) << stars;
    EXPECT_NE(stars.find("level 30: 0 locked\n"), std::string::npos) << stars;

    EXPECT_EQ(tool(dir() + "--app-id com.example.other get game_states_ismusic").status, 1);
    EXPECT_EQ(tool(dir() + "set 'not a key' 1").status, 1);
    EXPECT_EQ(tool("--dir /nonexistent/dir files").status, 2);
    EXPECT_EQ(tool(dir() + "frobnicate").status, 2);
}

TEST_F(SaveToolTest, ASetPastTheLimitTheGameLoadsIsRefusedAndChangesNothing)
{
    std::size_t valueSize = 0;
    {
        // A document 40 bytes short of the limit, written as the game writes it.
        auto manager = GameDataMananger::createWithDirectory(dir_, MARBLEWICK_APP_ID, MARBLEWICK_VERSION);
        ASSERT_TRUE(manager->getDataOperate()->setStringForKey("big", ""));
        valueSize = zipUtility::kMaxEntrySize - manager->getDataOperate()->serialize().size() - 40;
        ASSERT_TRUE(manager->setStringForKey("big", std::string(valueSize, 'x')));
    }
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        DIR* folder = ::opendir(dir_.c_str());
        while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
            if (entry->d_name[0] != '.') {
                std::ifstream in(dir_ + "/" + entry->d_name, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                files[entry->d_name] = bytes.str();
            }
        }
        if (folder) {
            ::closedir(folder);
        }
        return files;
    };
    const auto before = snapshot();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(tool(dir() + "set a_key '" + std::string(60, 'y') + "'").status, 1);
    EXPECT_EQ(snapshot(), before) << "nothing was written, renamed or deleted";
    const Result big = tool(dir() + "get big");
    EXPECT_EQ(big.status, 0) << "the document at the limit loads";
    EXPECT_EQ(big.out.size(), valueSize + 1);
    EXPECT_EQ(tool(dir() + "set small 1").status, 0) << "what still fits is set";
}
