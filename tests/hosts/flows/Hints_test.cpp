// A stuck player's hand: after two failed tries of a level, the third shows
// the tutorial's guide at the piece the stored solution taps next. These
// flows follow the guide by reading where it points from the game's log, one
// run of the game per tap (the runs are deterministic: each replays the taps
// before and adds the next one).

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PlayerMoves.h"

namespace {

using moves::layout;

constexpr int kLevel = 4;
// Level 4's two small cages: tapping one costs a life.
const mw::Vec2 kLeftCage(60, 45);
const mw::Vec2 kRightCage(270, 166);
// Long enough for every piece to come to rest after a tap.
constexpr double kSettle = 6.0;

/// What the guide said in a run, by the play field it was on (1 for the
/// first field built in the run, 2 for the second and so on).
struct GuideLine {
    int field = 0;
    int tap = 0; ///< 1 for the solution's first tap
    mw::Vec2 at;
    bool operator==(const GuideLine& other) const { return field == other.field && tap == other.tap; }
};

struct GuideLog {
    std::vector<GuideLine> points; ///< "hint: level N tap K of M at X,Y"
    std::vector<int> ends;         ///< fields on which the hints ended early
};

GuideLog readGuide(const GameFolder::Run& run)
{
    const std::regex field("D: LevelScene:[0-9]+");
    const std::regex points("I: hint: level [0-9]+ tap ([0-9]+) of [0-9]+ at ([-0-9.]+),([-0-9.]+)");
    const std::regex ends("I: hint: level [0-9]+: the hints end");
    GuideLog log;
    int fields = 0;
    std::istringstream in(run.output);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, field)) {
            ++fields;
        } else if (std::regex_search(line, match, points)) {
            log.points.push_back({fields, std::stoi(match[1]), mw::Vec2(std::stof(match[2]), std::stof(match[3]))});
        } else if (std::regex_search(line, ends)) {
            log.ends.push_back(fields);
        }
    }
    return log;
}

/// Level 4 opened, then two failed tries: the first finishes with two stars
/// (a cage tapped, then the solution), the second is given up in mid-play
/// with the HUD's retry after a cage was tapped. The third try is on.
FlowScript twoFailedTries()
{
    FlowScript script;
    moves::toLevelSelect(script);
    moves::startLevel(script, kLevel);
    script.shot("try-1").tap(kLeftCage);
    script.play(FlowScript::solution(kLevel)).wait(FlowScript::kWin).shot("try-1-panel");
    script.tap(layout().position("complete_btn_retry")).wait(FlowScript::kFade);
    script.tap(kLeftCage).wait(1.0).shot("try-2");
    script.tap(layout().position("play_btn_retry")).wait(0.5);
    return script;
}

/// Plays script, then taps wherever the guide points on field `field` once
/// the pieces rest, run after run (each in a fresh save folder), until the
/// guide says nothing new; returns what it said in the last run. The script
/// ends up holding every tap made.
GuideLog followGuide(FlowScript& script, int field)
{
    for (int tap = 1;; ++tap) {
        const GameFolder folder;
        FlowScript attempt = script;
        attempt.wait(kSettle).quit();
        const GameFolder::Run run = folder.run(attempt, "tap-" + std::to_string(tap));
        EXPECT_EQ(run.status, 0) << run.output;
        const GuideLog guide = readGuide(run);
        GuideLine wanted;
        wanted.field = field;
        wanted.tap = tap;
        const auto found = std::find(guide.points.begin(), guide.points.end(), wanted);
        if (found == guide.points.end()) {
            return guide;
        }
        // The run quit with the guide pointing: the same run goes on with the tap.
        script.wait(kSettle).wait(1.0 / 60).tap(found->at);
    }
}

TEST(Hints, TheThirdTryAfterTwoFailuresFollowsTheGuideToThreeStarsAndTheNextTryHasNoGuide)
{
    FlowScript script = twoFailedTries();
    script.wait(0.5).shot("try-3");
    const GuideLog guide = followGuide(script, 3);
    ASSERT_FALSE(guide.points.empty());
    for (const GuideLine& line : guide.points) {
        EXPECT_EQ(line.field, 3) << "tap " << line.tap << ": the guide shows only from the third try on";
    }
    EXPECT_EQ(guide.points.back().tap, 3) << "level 4's solution has three taps";
    EXPECT_TRUE(guide.ends.empty());

    // The guide's taps won with three stars; a retry from the panel starts the count over.
    const GameFolder folder;
    script.wait(FlowScript::kWin).shot("won");
    script.tap(layout().position("complete_btn_retry")).wait(FlowScript::kFade).wait(kSettle).shot("try-4");
    const GameFolder::Run run = folder.run(script, "won");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.levels, (std::vector<std::string>{"4", "4", "4", "4"}));
    EXPECT_EQ(run.stage("try-1-panel"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(run.stage("won"), stage::play({"KBLCompleteScene"}));
    EXPECT_EQ(folder.stars().at(kLevel), "level 4: 3");
    for (const GuideLine& line : readGuide(run).points) {
        EXPECT_EQ(line.field, 3) << "no guide after a three-star win";
    }
}

TEST(Hints, ATapOnAnotherPieceEndsTheHintsForThatTryAndTheNextFailedTryBringsThemBack)
{
    GameFolder folder;
    FlowScript script = twoFailedTries();
    // The guide points at the solution's first piece; the player taps a cage instead.
    script.wait(0.5).tap(kRightCage).wait(kSettle).shot("try-3");
    script.tap(layout().position("play_btn_retry")).wait(0.5).wait(kSettle).quit();
    const GameFolder::Run run = folder.run(script, "wrong");
    ASSERT_EQ(run.status, 0) << run.output;
    const GuideLog guide = readGuide(run);
    EXPECT_EQ(guide.points, (std::vector<GuideLine>{{3, 1, {}}, {4, 1, {}}})) << run.output;
    EXPECT_EQ(guide.ends, std::vector<int>{3}) << run.output;
}

} // namespace
