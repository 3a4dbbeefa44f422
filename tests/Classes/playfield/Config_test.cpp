#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/runtime/WallClock.h"

#include "playfield/Config.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mw::WallClock::setFixedSeconds(std::nullopt);
        mw::AutoreleasePool::getInstance().drain();
    }
    // Fixed before `config` is built, as Config seeds from the clock.
    bool clockFixed_ = (mw::WallClock::setFixedSeconds(1234), true);
    Config config;
};

TEST_F(ConfigTest, RandomNumberExcludesTheUpperBoundInEitherOrder)
{
    struct Case {
        int lo, hi;
        std::set<int> expected;
    };
    const Case cases[] = {
        {5, 5, {5}},
        {4, 1, {1, 2, 3}},
        {1, 3, {1, 2}},
        {0, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(config.getRandomNumber(c.lo, c.hi));
        }
        EXPECT_EQ(seen, c.expected) << c.lo << ".." << c.hi;
    }
}

TEST_F(ConfigTest, SameClockGivesTheSameSequence)
{
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(config.getRandomNumber(0, 1000));
    }
    Config again;
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) {
        second.push_back(again.getRandomNumber(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST_F(ConfigTest, TimeStrings)
{
    struct Case {
        int milliseconds;
        bool alwaysHours;
        const char* expected;
    };
    const Case cases[] = {
        {65000, false, "01:05"},
        {65000, true, "00:01:05"},
        {(3600 + 120 + 5) * 1000, false, "01:02:05"},
        {100 * 3600 * 1000, false, "100:00:00"},
        {999, false, "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.convertTimeToString(c.milliseconds, c.alwaysHours)->getString(), c.expected)
            << c.milliseconds;
    }
}

std::vector<std::string> texts(mw::Array* list)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list->count(); ++i) {
        out.push_back(static_cast<mw::String*>(list->objectAtIndex(i))->getString());
    }
    return out;
}

TEST_F(ConfigTest, SplitKeepsInnerEmptyFieldsButNotATrailingOne)
{
    EXPECT_EQ(texts(config.componentByChar("1;2;;3;", ';')), (std::vector<std::string>{"1", "2", "", "3"}));
    EXPECT_TRUE(texts(config.componentByChar("", ';')).empty());
    EXPECT_EQ(texts(config.componentByChar(";", ';')), (std::vector<std::string>{""}));
    EXPECT_EQ(texts(config.componentByChar("abc", ';')), (std::vector<std::string>{"abc"}));
}

} // namespace
