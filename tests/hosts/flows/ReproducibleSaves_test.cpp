// A seeded headless run writes the same save files, to the byte, every time:
// the archives' dates come from the run's clock and their encryption headers
// from the seeded save stream.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "FlowScript.h"
#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

// Every file of folder by name, with its bytes.
std::map<std::string, std::string> contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
    }
    return files;
}

TEST(ReproducibleSaves, TwoSeededRunsOfTheSamePlayWriteByteIdenticalSaveFiles)
{
    // A launch (the play count) and a won level (the star record): both saves
    // rewrite the archives.
    FlowScript script;
    moves::toLevelSelect(script);
    moves::startLevel(script, 2);
    script.play(FlowScript::solution(2)).wait(FlowScript::kWin).shot("won");

    // One folder (flow folders are named after their test), emptied between the runs.
    GameFolder folder;
    const GameFolder::Run one = folder.run(script, "first");
    ASSERT_EQ(one.status, 0) << one.output;
    const std::string firstStars = folder.stars().at(2);
    const std::map<std::string, std::string> a = contents(folder.saves());
    for (const auto& [name, bytes] : a) {
        std::filesystem::remove(folder.saves() / name);
    }
    const GameFolder::Run two = folder.run(script, "second");
    ASSERT_EQ(two.status, 0) << two.output;
    EXPECT_EQ(folder.stars().at(2), firstStars);
    EXPECT_EQ(firstStars.find("level 2: 3"), 0u) << firstStars;
    const std::map<std::string, std::string> b = contents(folder.saves());

    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        SCOPED_TRACE(name);
        ASSERT_EQ(b.count(name), 1u);
        EXPECT_TRUE(bytes == b.at(name)) << "the two runs wrote different bytes";
    }
}

} // namespace
