// A fresh game played from the home screen: the tutorial before level 1, the
// level-complete panel and its saved stars, the next level, and a worse replay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;
using moves::startLevel;
using moves::toLevelSelect;

TEST(FirstPlay, LevelOnePlaysTheTutorialFirstThenItselfAndItsWinIsSavedAndLeadsToLevelTwo)
{
    GameFolder folder;
    FlowScript script;
    script.shot("home");
    toLevelSelect(script).shot("level-select");
    startLevel(script, 1).shot("tutorial");
    script.play(FlowScript::solution(0)).wait(FlowScript::kWin).shot("tutorial-won");
    script.tap(layout().position("play_btn_demo_next")).wait(FlowScript::kFade).shot("level-1");
    script.play(FlowScript::solution(1)).wait(FlowScript::kWin).shot("level-1-won");
    script.tap(layout().position("complete_btn_next")).wait(FlowScript::kFade).shot("level-2");

    // At the default frame, where a design point is 1.5 pixels.
    const GameFolder::Run run = folder.run(script, "first-play", "480x720");
    ASSERT_EQ(run.status, 0) << run.output;
    struct Moment {
        const char* shot;
        std::string stage;
    };
    const std::vector<Moment> moments{
        {"home", stage::of("KBLMainScene")},
        {"level-select", stage::of("KBLMenuScene")},
        {"tutorial", stage::play()},
        {"tutorial-won", stage::play()}, // the tutorial's win shows its done button, not the panel
        {"level-1", stage::play()},
        {"level-1-won", stage::play({"KBLCompleteScene"})},
        {"level-2", stage::play()},
    };
    for (const Moment& moment : moments) {
        EXPECT_EQ(run.stage(moment.shot), moment.stage) << moment.shot;
    }
    EXPECT_EQ(run.levels, (std::vector<std::string>{"tutorial", "1", "2"}));

    const std::map<int, std::string> stars = folder.stars();
    EXPECT_EQ(stars.at(1), "level 1: 3");
    EXPECT_EQ(stars.at(2), "level 2: 0");
    EXPECT_EQ(folder.get("game_states_is_complete_trial"), "true");
}

TEST(FirstPlay, AWonLevelKeepsItsBestStarsOnItsButtonAfterAWorseReplay)
{
    GameFolder folder;
    FlowScript script;
    toLevelSelect(script).shot("before");
    startLevel(script, 2);
    script.play(FlowScript::solution(2)).wait(FlowScript::kWin).shot("three-stars");
    script.tap(layout().position("complete_btn_menu")).wait(FlowScript::kFade).shot("best");
    // Lose the cage on the table's left to a tap first: two stars.
    startLevel(script, 2);
    script.play("10:60,45 " + FlowScript::solution(2)).wait(FlowScript::kWin).shot("two-stars");
    script.tap(layout().position("complete_btn_menu")).wait(FlowScript::kFade).shot("after");

    const GameFolder::Run run = folder.run(script, "replay");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.stage("three-stars"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("two-stars"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("best"), stage::of("KBLMenuScene"));
    EXPECT_EQ(run.stage("after"), stage::of("KBLMenuScene"));
    EXPECT_EQ(run.levels, (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(folder.stars().at(2), "level 2: 3");

    // Level 2's button shows what it showed after the three-star win, which is
    // not what it showed before any win.
    const mw::Rect slots = layout().levelStars(2);
    EXPECT_EQ(run.pixels("after", slots), run.pixels("best", slots));
    EXPECT_NE(run.pixels("best", slots), run.pixels("before", slots)) << "the win put no stars on the button";
}

} // namespace
