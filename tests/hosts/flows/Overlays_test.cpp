// The overlays a player opens and closes: pause (from its button and from
// going to the background) and help (from the home screen and over a level).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

TEST(Overlays, PauseFromTheButtonOrTheBackgroundResumesThePlayOrLeavesForTheMenu)
{
    GameFolder folder;
    FlowScript script;
    moves::toLevelSelect(script);
    moves::startLevel(script, 2);
    script.tap(layout().position("play_btn_pause")).wait(FlowScript::kFade).shot("paused");
    script.tap(layout().position("pause_page_btn_replay")).wait(FlowScript::kFade).shot("resumed");
    script.background().wait(0.5).foreground().wait(0.1).shot("returned");
    script.tap(layout().position("pause_page_btn_replay")).wait(FlowScript::kFade);
    // The level goes on where it stood: its solution still wins it.
    script.play(FlowScript::solution(2)).wait(FlowScript::kWin).shot("won");
    script.tap(layout().position("complete_btn_menu")).wait(FlowScript::kFade);
    moves::startLevel(script, 3);
    script.tap(layout().position("play_btn_pause")).wait(FlowScript::kFade);
    script.tap(layout().position("pause_page_btn_menu")).wait(FlowScript::kFade).shot("menu");

    const GameFolder::Run run = folder.run(script, "pause");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.stage("paused"), stage::play({"KBLPauseScene"}));
    EXPECT_EQ(run.stage("resumed"), stage::play());
    EXPECT_EQ(run.stage("returned"), stage::play({"KBLPauseScene"})) << "no pause after the background";
    EXPECT_EQ(run.stage("won"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("menu"), stage::of("KBLMenuScene"));
    EXPECT_EQ(run.levels, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(folder.stars().at(2), "level 2: 3");
}

TEST(Overlays, HelpClosesBackToTheHomeScreenOrToTheLevelItWasOpenedOver)
{
    // Close stands where back would be on page 1 and where go would be on page 3.
    struct Close {
        int pagesForward;
        const char* at;
    };
    const std::vector<Close> closes{{0, "help_page_btn_back"}, {2, "help_page_btn_go"}};
    GameFolder folder;
    FlowScript script;
    std::vector<std::string> fromHome;
    for (const Close& close : closes) {
        const std::string name = "home-page-" + std::to_string(close.pagesForward + 1);
        script.tap(layout().position("home_page_btn_help")).wait(FlowScript::kFade);
        for (int page = 0; page < close.pagesForward; ++page) {
            script.tap(layout().position("help_page_btn_go")).wait(0.1);
        }
        script.shot(name).tap(layout().position(close.at)).wait(FlowScript::kFade).shot(name + "-closed");
        fromHome.push_back(name);
    }
    moves::toLevelSelect(script);
    moves::startLevel(script, 1);
    std::vector<std::string> overLevel;
    for (const Close& close : closes) {
        const std::string name = "level-page-" + std::to_string(close.pagesForward + 1);
        script.tap(layout().position("play_btn_help")).wait(0.2);
        for (int page = 0; page < close.pagesForward; ++page) {
            script.tap(layout().position("help_page_btn_go")).wait(0.1);
        }
        script.shot(name).tap(layout().position(close.at)).wait(0.2).shot(name + "-closed");
        overLevel.push_back(name);
    }
    // The tutorial goes on: it is won and its done button starts level 1.
    script.play(FlowScript::solution(0)).wait(FlowScript::kWin);
    script.tap(layout().position("play_btn_demo_next")).wait(FlowScript::kFade).shot("level-1");

    const GameFolder::Run run = folder.run(script, "help");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& name : fromHome) {
        EXPECT_EQ(run.stage(name), stage::of("KBLHelpScene")) << name;
        EXPECT_EQ(run.stage(name + "-closed"), stage::of("KBLMainScene")) << name;
    }
    for (const std::string& name : overLevel) {
        EXPECT_EQ(run.stage(name), stage::play({"KBLHelpScene"})) << name;
        EXPECT_EQ(run.stage(name + "-closed"), stage::play()) << name;
    }
    EXPECT_EQ(run.stage("level-1"), stage::play());
    EXPECT_EQ(run.levels, (std::vector<std::string>{"tutorial", "1"}));
}

} // namespace
