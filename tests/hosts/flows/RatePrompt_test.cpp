// The rate prompt over the home screen across launches of one save folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

TEST(RatePrompt, ComesAtTheFifthAndTenthLaunchOnceARunAndNeverAgainAfterOk)
{
    enum class Answer { None, Cancel, Ok };
    struct Launch {
        int playsBefore; ///< stored before the launch; -1 keeps what the last launch left
        Answer answer;   ///< None: no prompt is expected
    };
    const std::vector<Launch> launches{
        {3, Answer::None},   // 4
        {-1, Answer::Cancel}, // 5
        {-1, Answer::None},  // 6
        {8, Answer::None},   // 9
        {-1, Answer::Ok},    // 10, after the cancel at 5
        {14, Answer::None},  // 15, after OK
    };
    GameFolder folder;
    int plays = 0;
    for (const Launch& launch : launches) {
        if (launch.playsBefore >= 0) {
            folder.set("game_states_play_count", std::to_string(launch.playsBefore));
            plays = launch.playsBefore;
        }
        ++plays;
        SCOPED_TRACE("launch " + std::to_string(plays));
        FlowScript script;
        script.shot("home");
        if (launch.answer != Answer::None) {
            script.tap(layout().position(launch.answer == Answer::Ok ? "rate_page_btn_ok" : "rate_page_btn_cancel"));
            script.wait(FlowScript::kFade).shot("answered");
        }
        // Coming back to the home screen in the same run never asks again.
        moves::toLevelSelect(script).back().wait(FlowScript::kFade).shot("home-again");

        const GameFolder::Run run = folder.run(script, "launch-" + std::to_string(plays));
        ASSERT_EQ(run.status, 0) << run.output;
        if (launch.answer == Answer::None) {
            EXPECT_EQ(run.stage("home"), stage::of("KBLMainScene"));
        } else {
            EXPECT_EQ(run.stage("home"), stage::of("KBLMainScene", {"KBLRateScene"}));
            EXPECT_EQ(run.stage("answered"), stage::of("KBLMainScene"));
        }
        EXPECT_EQ(run.stage("home-again"), stage::of("KBLMainScene"));
        EXPECT_EQ(run.output.find("host: would open") != std::string::npos, launch.answer == Answer::Ok)
            << "the store page opens on OK and only then";
        EXPECT_EQ(folder.get("game_states_play_count"), std::to_string(plays));
        const bool rated = plays >= 10; // OK at the tenth launch
        EXPECT_EQ(folder.get("game_states_is_rateus").value_or("false"), rated ? "true" : "false");
    }
}

} // namespace
