// A level file or the pieces' atlas damaged on the disk: the real game shows
// the box that says the level could not be loaded, names the file in its log,
// saves no stars and goes back to the level select.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

namespace fs = std::filesystem;
using moves::layout;

struct Damage {
    const char* name;
    const char* file;  ///< under the resources, at both art scales for an atlas
    enum Kind { Empty, Garbage, Oversize, Truncated } kind;
};

void damage(const fs::path& file, Damage::Kind kind)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    switch (kind) {
    case Damage::Empty: bytes.clear(); break;
    case Damage::Garbage:
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 7919 + 13) & 0xff);
        }
        break;
    case Damage::Oversize: bytes.append(1024 * 1024, '\n'); break;
    case Damage::Truncated: bytes.resize(bytes.size() / 3); break;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class DamagedLevels : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedLevels, ShowTheirBoxSaveNoStarsAndLeadBackToTheLevelSelect)
{
    const Damage& d = GetParam();
    GameFolder folder;
    const fs::path resources = folder.saves().parent_path() / "resources";
    fs::copy(MW_RESOURCE_DIR, resources, fs::copy_options::recursive);
    for (const fs::path& copy : {resources / d.file, resources / "sd" / d.file}) {
        if (fs::exists(copy)) {
            damage(copy, d.kind);
        }
    }
    folder.setResources(resources);
    // What the damage itself makes the game say, and that it does not play level 2.
    folder.expectComplaints("2\\.txt|playComItem|property list|frame list|texture|frame|table|cannot be played");

    FlowScript script;
    script.tap(layout().position("home_page_btn_play")).await("KBLMenuScene");
    script.tap(layout().levelButton(2)).await("MessageBoxSceen").shot("box");
    script.tap(layout().position("play_btn_demo_next")).await("KBLMenuScene").shot("back").quit();
    const GameFolder::Run run = folder.run(script, "damaged");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.stage("box"), stage::play({"MessageBoxSceen"}));
    EXPECT_EQ(run.stage("back"), stage::of("KBLMenuScene"));
    EXPECT_NE(run.output.find("play: level 2 cannot be played: 2.txt:"), std::string::npos) << run.output;
    EXPECT_EQ(folder.stars()[2].rfind("level 2: 0", 0), 0u) << folder.stars()[2];
    EXPECT_EQ(run.output.find("Level Clear"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, DamagedLevels,
    ::testing::Values(Damage{"EmptyLevelFile", "2.txt", Damage::Empty}, Damage{"GarbageLevelFile", "2.txt", Damage::Garbage},
                      Damage{"OversizeLevelFile", "2.txt", Damage::Oversize},
                      Damage{"TruncatedAtlasTexture", "playComItem.pvr.ccz", Damage::Truncated},
                      Damage{"GarbageAtlasTexture", "playComItem.pvr.ccz", Damage::Garbage},
                      Damage{"TruncatedAtlasFrameList", "playComItem.plist", Damage::Truncated},
                      Damage{"GarbageAtlasFrameList", "playComItem.plist", Damage::Garbage}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
