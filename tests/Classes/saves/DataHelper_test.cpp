#include "SaveTestSupport.h"

#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/LevelData.h"
#include "saves/NumberArray.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"

using savetest::SavesTest;

namespace {

// The record with stars[i] for level i + 1 and 0 for the rest of the 30 levels.
std::string recordWith(const std::vector<int>& stars)
{
    std::string record;
    for (int level = 1; level <= 30; ++level) {
        const std::size_t i = static_cast<std::size_t>(level - 1);
        record += std::to_string(level) + "," + std::to_string(i < stars.size() ? stars[i] : 0) + ";";
    }
    return record;
}

class DataHelperTest : public SavesTest {
protected:
    DataHelperTest() : config_(mw::RefPtr<Config>::adopt(new Config())->getLevelProgressRules()) {}

    bool locked(const std::vector<int>& stars, int level)
    {
        return DataHelper::loadLevelLockInfoWithLeveNo(level, DataHelper::loadLevelStarCount(recordWith(stars), config_),
                                                       config_);
    }

    LevelProgressRules config_;
};

} // namespace

TEST_F(DataHelperTest, FirstAndLaterWins)
{
    std::string record;
    EXPECT_TRUE(DataHelper::mergeLevelStarData(record, LevelData::createWithValue(3, 2), config_));
    EXPECT_EQ(record, recordWith({0, 0, 2}));
    EXPECT_EQ(record.substr(0, 16), "1,0;2,0;3,2;4,0;");
    EXPECT_EQ(record.substr(record.size() - 5), "30,0;");

    const std::string afterFirst = record;
    EXPECT_FALSE(DataHelper::mergeLevelStarData(record, LevelData::createWithValue(3, 1), config_));
    EXPECT_FALSE(DataHelper::mergeLevelStarData(record, LevelData::createWithValue(3, 2), config_));
    EXPECT_FALSE(DataHelper::mergeLevelStarData(record, LevelData::createWithValue(31, 3), config_));
    EXPECT_EQ(record, afterFirst);
    EXPECT_TRUE(DataHelper::mergeLevelStarData(record, LevelData::createWithValue(3, 3), config_));
    EXPECT_EQ(record, recordWith({0, 0, 3}));

    // A record from a time with fewer levels still reads; wins past its end are not stored.
    std::string shortRecord = "1,1;2,2;";
    EXPECT_FALSE(DataHelper::mergeLevelStarData(shortRecord, LevelData::createWithValue(5, 3), config_));
    EXPECT_EQ(shortRecord, "1,1;2,2;");
    EXPECT_TRUE(DataHelper::mergeLevelStarData(shortRecord, LevelData::createWithValue(2, 3), config_));
    EXPECT_EQ(shortRecord, "1,1;2,3;");
}

TEST_F(DataHelperTest, StarCountsAreAlwaysTotalLevelCountLong)
{
    NumberArray* empty = DataHelper::loadLevelStarCount("", config_);
    ASSERT_EQ(empty->count(), 500u);
    for (std::size_t i = 0; i < empty->count(); ++i) {
        ASSERT_EQ(empty->intWithIndex(i), 0);
    }
    NumberArray* full = DataHelper::loadLevelStarCount(recordWith({3, 2, 1, 0, 3}) + "", config_);
    ASSERT_EQ(full->count(), 500u);
    EXPECT_EQ(full->intWithIndex(0), 3);
    EXPECT_EQ(full->intWithIndex(1), 2);
    EXPECT_EQ(full->intWithIndex(4), 3);
    EXPECT_EQ(full->intWithIndex(29), 0);
    EXPECT_EQ(full->intWithIndex(499), 0);
    EXPECT_EQ(full->intWithIndex(500), NumberArray::kNoNumber);

    NumberArray* odd = DataHelper::loadLevelStarCount("1,3;garbage;;4,2;", config_);
    EXPECT_EQ(odd->intWithIndex(0), 3);
    EXPECT_EQ(odd->intWithIndex(1), 0) << "an item that does not parse reads 0";
    EXPECT_EQ(odd->intWithIndex(2), 0);
    EXPECT_EQ(odd->intWithIndex(3), 2) << "items are taken by position";

    EXPECT_EQ(DataHelper::loadLevelStarData("", config_), nullptr);
    EXPECT_EQ(DataHelper::loadLevelStarData(";;", config_), nullptr);
    mw::Array* items = DataHelper::loadLevelStarData("1,3;;2,1;", config_);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), 2u);
    EXPECT_EQ(static_cast<LevelData*>(items->objectAtIndex(1))->getLevelNo(), 2);
}

TEST_F(DataHelperTest, ThirteenStarsOpenTheNextGroup)
{
    for (int level = 1; level <= 5; ++level) {
        EXPECT_FALSE(locked({}, level)) << level;
    }
    const std::vector<int> twelve = {3, 3, 3, 3, 0};
    const std::vector<int> thirteen = {3, 3, 3, 3, 1};
    for (int level = 6; level <= 10; ++level) {
        EXPECT_TRUE(locked(twelve, level)) << level;
        EXPECT_FALSE(locked(thirteen, level)) << level;
    }
    EXPECT_TRUE(locked(thirteen, 11));
    EXPECT_TRUE(locked({3, 3, 3, 3, 1, 3, 3, 3, 3, 0}, 11)) << "levels 6 to 10 hold 12";
    EXPECT_FALSE(locked({3, 3, 3, 3, 1, 3, 3, 3, 3, 1}, 11));
    EXPECT_FALSE(locked({3, 3, 3, 3, 1, 3, 3, 3, 3, 1}, 15));
    EXPECT_TRUE(locked({3, 3, 3, 3, 1, 3, 3, 3, 3, 1}, 16));
    EXPECT_TRUE(locked({}, 30));
    std::vector<int> all(30, 3);
    EXPECT_FALSE(locked(all, 30));
}

TEST_F(DataHelperTest, LevelDataAndNumberArray)
{
    struct Case {
        const char* text;
        int level;
        int stars;
    };
    const Case cases[] = {{"12,3", 12, 3}, {"7", 7, 0}, {"", 0, 0}, {",2", 0, 2}, {"x,y", 0, 0}, {"4,1,9", 4, 1}};
    for (const Case& c : cases) {
        LevelData* data = LevelData::createWithValue(99, 99);
        data->loadString(mw::String::create(c.text));
        EXPECT_EQ(data->getLevelNo(), c.level) << c.text;
        EXPECT_EQ(data->getStarCount(), c.stars) << c.text;
    }
    LevelData* kept = LevelData::createWithValue(5, 2);
    kept->loadString(nullptr);
    EXPECT_EQ(kept->toString()->getString(), "5,2");

    NumberArray* numbers = NumberArray::create(4, 5, -1, 0, 7);
    ASSERT_EQ(numbers->count(), 3u) << "stops at the first 0";
    EXPECT_TRUE(numbers->containsInt(-1));
    EXPECT_FALSE(numbers->containsInt(7));
    numbers->removeWithIndex(1);
    numbers->removeWithIndex(10);
    EXPECT_EQ(numbers->intWithIndex(1), -1);
    EXPECT_EQ(numbers->intWithIndex(2), -43);
    numbers->removeAllNumber();
    EXPECT_EQ(numbers->count(), 0u);
    EXPECT_EQ(numbers->intWithIndex(0), -43);
}
