// Which levels open, as the level-select screen shows them: the first group on
// a fresh save, the padlock's message box, and the second group at 13 stars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

/// The star record with these counts for levels 1, 2, ...
std::string record(const std::vector<int>& stars)
{
    std::string text;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        text += std::to_string(i + 1) + "," + std::to_string(stars[i]) + ";";
    }
    return text;
}

TEST(Locks, AFreshSaveOpensLevelsOneToFiveAndShowsThePadlocksMessageForTheRest)
{
    GameFolder folder;
    FlowScript script;
    moves::toLevelSelect(script);
    constexpr int kShown = 10; // the levels on the screen before it scrolls
    for (int n = 1; n <= kShown; ++n) {
        const std::string level = std::to_string(n);
        moves::startLevel(script, n).shot("level-" + level);
        if (n <= 5) {
            script.back().wait(FlowScript::kFade).shot("back-" + level);
        } else {
            // Any touch closes the box.
            script.tap(layout().position("play_btn_demo_next")).wait(FlowScript::kFade).shot("closed-" + level);
        }
    }

    const GameFolder::Run run = folder.run(script, "locks");
    ASSERT_EQ(run.status, 0) << run.output;
    for (int n = 1; n <= kShown; ++n) {
        const std::string level = std::to_string(n);
        if (n <= 5) {
            EXPECT_EQ(run.stage("level-" + level), stage::play()) << "level " << n << " does not open";
            EXPECT_EQ(run.stage("back-" + level), stage::of("KBLMenuScene")) << "Back from level " << n;
        } else {
            EXPECT_EQ(run.stage("level-" + level), stage::of("KBLMenuScene", {"MessageBoxSceen"}))
                << "level " << n << " shows no padlock message";
            EXPECT_EQ(run.stage("closed-" + level), stage::of("KBLMenuScene")) << "the message over level " << n;
        }
    }
    EXPECT_EQ(run.levels, (std::vector<std::string>{"tutorial", "2", "3", "4", "5"}));
}

TEST(Locks, TheSecondGroupOpensAtThirteenStarsInTheFirstAndNotAtTwelve)
{
    struct Case {
        std::vector<int> stars;
        bool opens;
    };
    const std::vector<Case> cases{
        {{3, 3, 3, 3, 0}, false},
        {{3, 3, 3, 3, 1}, true},
        {{3, 3, 3, 2, 2}, true},
        {{3, 3, 3, 3, 3, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const std::string stars = record(c.stars);
        SCOPED_TRACE(stars);
        GameFolder folder;
        folder.set("game_record_level_star", stars);
        FlowScript script;
        moves::toLevelSelect(script);
        moves::startLevel(script, 6).shot("level-6");
        const GameFolder::Run run = folder.run(script, "unlock");
        ASSERT_EQ(run.status, 0) << run.output;
        if (c.opens) {
            EXPECT_EQ(run.stage("level-6"), stage::play());
            EXPECT_EQ(run.levels, std::vector<std::string>{"6"});
        } else {
            EXPECT_EQ(run.stage("level-6"), stage::of("KBLMenuScene", {"MessageBoxSceen"}));
            EXPECT_TRUE(run.levels.empty());
        }
    }
}

} // namespace
