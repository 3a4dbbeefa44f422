#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playfield/LevelFileReader.h"
#include "engine/base/Log.h"

namespace {

using Type = LevelFileReader::PieceType;

// Captures warnings so that each refusal can be checked to name file and line.
class LevelFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mw::Log::setSink([this](mw::LogLevel level, const std::string& line) {
            if (level >= mw::LogLevel::Warn) {
                warnings.push_back(line);
            }
        });
    }
    void TearDown() override { mw::Log::setSink({}); }

    LevelFileReader::Result parse(const std::string& text) { return LevelFileReader::parse(text, "t.txt"); }

    std::vector<std::string> warnings;
};

TEST_F(LevelFileReaderTest, ReadsRecordsBetweenAnyNumberOfSeparators)
{
    const auto single = parse("wood\n1\n1\n100\n50\n0\n==\nbimble\n2\n2\n160.5\n80\n90\n");
    const auto many = parse("==\n==\nwood\n1\n1\n100\n50\n0\n==\n\n==\n==\nbimble\n2\n2\n160.5\n80\n90\n==\n");
    for (const auto* result : {&single, &many}) {
        ASSERT_EQ(result->records.size(), 2u);
        EXPECT_TRUE(result->refusals.empty());
        EXPECT_EQ(result->records[0].type, Type::Wood);
        EXPECT_EQ(result->records[1].type, Type::Bimble);
        EXPECT_EQ(result->records[1].widthRatio, 2);
        EXPECT_FLOAT_EQ(result->records[1].x, 160.5f);
        EXPECT_FLOAT_EQ(result->records[1].rotation, 90.0f);
    }
    EXPECT_EQ(many.records[1].line, 13);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LevelFileReaderTest, ConvertsFieldsByLeadingNumberAndTypeBySubstring)
{
    const auto result = parse("my_bomp_item\r\n4 units\r\n4\r\n  12.5px\r\n-3e1\r\n+45deg\r\nicey\n1\n1\n0\n0\n0\n");
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0].type, Type::Bomp);
    EXPECT_EQ(result.records[0].widthRatio, 4);
    EXPECT_FLOAT_EQ(result.records[0].x, 12.5f);
    EXPECT_FLOAT_EQ(result.records[0].y, -30.0f);
    EXPECT_FLOAT_EQ(result.records[0].rotation, 45.0f);
    EXPECT_EQ(result.records[1].type, Type::Ice);
    // "woodbimble" names a block: the words are tested in order.
    Type type;
    ASSERT_TRUE(LevelFileReader::typeOfLine("woodbimble", type));
    EXPECT_EQ(type, Type::Wood);
}

TEST_F(LevelFileReaderTest, EndMarkerStopsReading)
{
    EXPECT_FALSE(parse("x ### x\nwood\n1\n1\n1\n1\n0\n").hasLines);
    const auto result = parse("wood\n1\n1\n1\n1\n0\n###\nwood\n1\n1\n1\n1\n0\n");
    EXPECT_EQ(result.records.size(), 1u);
    EXPECT_FALSE(parse("").hasLines);
    EXPECT_FALSE(parse("\n\n\r\n").hasLines);
}

// Each bad record is refused with one warning naming the file and its line,
// and the good records on either side still load.
TEST_F(LevelFileReaderTest, RefusesBadRecordsOneByOne)
{
    struct Case {
        const char* name;
        std::string record;
    };
    const std::vector<Case> cases = {
        {"zero width", "wood\n0\n1\n100\n100\n0\n"},
        {"no number", "wood\nabc\n1\n100\n100\n0\n"},
        {"negative height", "wood\n1\n-2\n100\n100\n0\n"},
        {"too wide", "wood\n17\n1\n100\n100\n0\n"},
        {"overflowing size", "wood\n99999999999999999999\n1\n100\n100\n0\n"},
        {"nan x", "wood\n1\n1\nnan\n100\n0\n"},
        {"infinite y", "bomp\n4\n4\n100\ninf\n0\n"},
        {"overflowing y", "bomp\n4\n4\n100\n1e999\n0\n"},
        {"far left", "wood\n1\n1\n-321\n100\n0\n"},
        {"far above", "wood\n1\n1\n100\n1e30\n0\n"},
        {"nan rotation", "bimble\n1\n1\n100\n100\nNAN\n"},
        {"infinite rotation", "bimble\n1\n1\n100\n100\n-infinity\n"},
        {"unknown type", "stone\n1\n1\n100\n100\n0\n"},
        {"binary garbage", std::string("\x01\xff\x00\x7f garbage\n\x02\x03\n", 16)},
        {"cut short by separator", "wood\n1\n1\n==\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        const std::string text = "wood\n1\n1\n100\n100\n0\n==\n" + c.record + "==\nbimble\n1\n1\n200\n100\n0\n";
        const auto result = parse(text);
        ASSERT_EQ(result.records.size(), 2u);
        EXPECT_EQ(result.records[0].type, Type::Wood);
        EXPECT_EQ(result.records[1].type, Type::Bimble);
        EXPECT_EQ(result.refusals.size(), 1u);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("t.txt:8:"), std::string::npos) << warnings[0];
    }
}

TEST_F(LevelFileReaderTest, StrayLineCostsOnlyItsOwnRecord)
{
    // A record missing its rotation line runs into the next type line: that
    // record is refused and the next one still loads.
    const auto result = parse("wood\n1\n1\n100\n100\nbimble\n1\n1\n200\n100\n0\n");
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0].type, Type::Bimble);
    EXPECT_EQ(result.records[0].line, 6);
    EXPECT_EQ(result.refusals.size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("t.txt:1:"), std::string::npos);
}

TEST_F(LevelFileReaderTest, RecordCutShortByEndOfFileOrMissingLineFeeds)
{
    EXPECT_EQ(parse("wood\n1\n1\n100\n100\n0\nwood\n1\n1").records.size(), 1u);
    const auto noFeeds = parse("wood\r1\r1\r100\r100\r0\r");
    EXPECT_TRUE(noFeeds.records.empty());
    EXPECT_EQ(noFeeds.refusals.size(), 1u);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("t.txt:1:"), std::string::npos);

    // With separators the whole file is one separator line: nothing loads, as
    // before, but the loss is reported. A plain separator that mentions a
    // piece stays quiet.
    for (const char* text :
         {"bimble 1 1 60 45 0 == wood 3 1 200 45 0", "bimble\r1\r1\r60\r45\r0\r==\rwood\r3\r1\r"}) {
        SCOPED_TRACE(text);
        warnings.clear();
        const auto oneLine = parse(std::string(text) + "\n==== wood section ====\n");
        EXPECT_TRUE(oneLine.records.empty());
        EXPECT_EQ(oneLine.refusals.size(), 1u);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("t.txt:1:"), std::string::npos) << warnings[0];
    }
}

TEST_F(LevelFileReaderTest, RefusesRecordsBeyondTheLimit)
{
    std::string text;
    const std::size_t total = LevelFileReader::kMaxRecords + 3000;
    for (std::size_t i = 0; i < total; ++i) {
        text += "wood\n1\n1\n100\n100\n0\n";
    }
    const auto result = parse(text);
    EXPECT_EQ(result.records.size(), LevelFileReader::kMaxRecords);
    EXPECT_EQ(result.refusals.size(), 3000u);
    EXPECT_EQ(warnings.size(), 3000u);
}

TEST_F(LevelFileReaderTest, ReducesRotationToOneTurn)
{
    const auto result = parse("wood\n1\n1\n100\n100\n1e30\nwood\n1\n1\n100\n100\n-450\n");
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_LT(std::abs(result.records[0].rotation), 360.0f);
    EXPECT_FLOAT_EQ(result.records[1].rotation, -90.0f);
}

} // namespace
