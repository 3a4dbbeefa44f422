// The end of the list: scrolled to by holding the character, the last level
// opens once the groups before it are won, and its panel offers no next level.

#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "screens/KBLMenuScene.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

TEST(LastLevel, HoldingTheCharacterScrollsToLevelThirtyWhoseWinPanelLeadsOnlyBackOrToARetry)
{
    GameFolder folder;
    // The game always stores an item for every level.
    std::string record;
    for (int n = 1; n <= 30; ++n) {
        record += std::to_string(n) + (n < 30 ? ",3;" : ",0;");
    }
    folder.set("game_record_level_star", record);

    FlowScript script;
    moves::toLevelSelect(script);
    const mw::Vec2 character = layout().position("menu_item_bimble");
    // The character pushes the list up by a fixed step a tick until the finger lifts.
    script.down(character).wait(layout().listEnd() / KBLMenuScene::kHoldSpeed / 60.0 + 0.5).up(character);
    script.shot("list-end").tap(layout().levelButton(30, layout().listEnd())).wait(FlowScript::kFade);
    script.play(FlowScript::solution(30)).wait(FlowScript::kWin).shot("won");
    // Next is gone from the panel: its place does nothing, the menu button moved aside.
    script.tap(layout().position("complete_btn_next")).wait(FlowScript::kFade).shot("next-tapped");
    const mw::Vec2 menu = layout().position("complete_btn_menu") + mw::Vec2(30, 0);
    script.tap(menu).wait(FlowScript::kFade).shot("menu");

    const GameFolder::Run run = folder.run(script, "last");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.stage("list-end"), stage::of("KBLMenuScene"));
    EXPECT_EQ(run.levels, std::vector<std::string>{"30"});
    EXPECT_EQ(run.stage("won"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("next-tapped"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("menu"), stage::of("KBLMenuScene"));
    EXPECT_EQ(folder.stars().at(30), "level 30: 3");
}

} // namespace
