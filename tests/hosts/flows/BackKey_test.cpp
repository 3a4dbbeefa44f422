// The Back key on every screen and overlay, and the quit dialog it opens on
// the home screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

TEST(BackKey, EndsOnEveryScreenWhereTheScreenFlowLeads)
{
    const std::string home = stage::of("KBLMainScene");
    const std::string levelSelect = stage::of("KBLMenuScene");
    struct Case {
        const char* name;
        /// From where the case before it ended to the screen under test.
        std::function<void(FlowScript&)> reach;
        std::string shows;
        std::string afterBack;
    };
    // A fifth launch: the home screen comes up with the rate prompt.
    const std::vector<Case> cases{
        {"rate-prompt", [](FlowScript&) {}, stage::of("KBLMainScene", {"KBLRateScene"}),
         stage::of("KBLMainScene", {"KBLRateScene", "QuitLayer"})},
        {"quit-dialog", [](FlowScript&) {}, stage::of("KBLMainScene", {"KBLRateScene", "QuitLayer"}),
         stage::of("KBLMainScene", {"KBLRateScene"})},
        {"help-from-home",
         [](FlowScript& s) {
             s.tap(layout().position("rate_page_btn_cancel")).wait(FlowScript::kFade);
             s.tap(layout().position("home_page_btn_help")).wait(FlowScript::kFade);
         },
         stage::of("KBLHelpScene"), home},
        {"level-select", [](FlowScript& s) { moves::toLevelSelect(s); }, levelSelect, home},
        {"padlock-message",
         [](FlowScript& s) { moves::toLevelSelect(s).tap(layout().levelButton(6)).wait(0.5); },
         stage::of("KBLMenuScene", {"MessageBoxSceen"}), home},
        {"tutorial", [](FlowScript& s) { moves::startLevel(moves::toLevelSelect(s), 1); }, stage::play(), levelSelect},
        {"help-over-the-tutorial",
         [](FlowScript& s) { moves::startLevel(s, 1).tap(layout().position("play_btn_help")).wait(0.2); },
         stage::play({"KBLHelpScene"}), levelSelect},
        {"pause",
         [](FlowScript& s) { moves::startLevel(s, 2).tap(layout().position("play_btn_pause")).wait(FlowScript::kFade); },
         stage::play({"KBLPauseScene"}), levelSelect},
        {"level-complete",
         [](FlowScript& s) { moves::startLevel(s, 2).play(FlowScript::solution(2)).wait(FlowScript::kWin); },
         stage::play({"KBLCompleteScene"}), levelSelect},
        {"locked-next-level",
         [](FlowScript& s) { moves::startLevel(s, 5).tap(layout().position("play_btn_next")).wait(0.5); },
         stage::play({"MessageBoxSceen"}), levelSelect},
        {"home", [](FlowScript& s) { s.back().wait(FlowScript::kFade); }, home, stage::of("KBLMainScene", {"QuitLayer"})},
    };
    GameFolder folder;
    folder.set("game_states_play_count", "4");
    FlowScript script;
    for (const Case& c : cases) {
        c.reach(script);
        script.shot(std::string(c.name) + "-before").back().wait(FlowScript::kFade).shot(std::string(c.name) + "-after");
    }

    const GameFolder::Run run = folder.run(script, "back");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const Case& c : cases) {
        EXPECT_EQ(run.stage(std::string(c.name) + "-before"), c.shows) << c.name << " is not reached";
        EXPECT_EQ(run.stage(std::string(c.name) + "-after"), c.afterBack) << "Back on " << c.name;
    }
}

TEST(BackKey, TheQuitDialogsExitEndsTheGameWithStatusZero)
{
    GameFolder folder;
    FlowScript script;
    script.back().wait(0.2).shot("dialog").tap(layout().quitButton("quit_btn_exit"));
    const long long exitTick = script.now() - 1;
    script.wait(1).shot("still-running");

    const GameFolder::Run run = folder.run(script, "exit");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.stage("dialog"), stage::of("KBLMainScene", {"QuitLayer"}));
    EXPECT_EQ(run.stage("still-running"), "no screenshot");
    EXPECT_EQ(run.ticks, exitTick + 1) << "the game did not end on the exit tap";
}

} // namespace
