#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"

#include "saves/AttemptHistory.h"

namespace {

TEST(AttemptHistory, TwoFailuresOfALevelInARowWantTheHintUntilAThreeStarWinOfThatLevel)
{
    const mw::RefPtr<AttemptHistory> history = AttemptHistory::create();
    history->recordFinish(4, 2);
    EXPECT_FALSE(history->wantsHint(4)) << "the first failure alone";
    history->recordRestart(4);
    EXPECT_TRUE(history->wantsHint(4));
    EXPECT_FALSE(history->wantsHint(5)) << "each level counts its own";

    history->recordFinish(5, 3);
    EXPECT_TRUE(history->wantsHint(4)) << "another level's win";
    history->recordFinish(4, 0);
    EXPECT_EQ(history->failuresInARow(4), 3);
    history->recordFinish(4, 3);
    EXPECT_FALSE(history->wantsHint(4));
    history->recordFinish(4, 1);
    EXPECT_FALSE(history->wantsHint(4)) << "the count starts over after the win";
}

} // namespace
