#include "SaveTestSupport.h"

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"

#include "engine/runtime/FileUtils.h"

#include <chrono>
#include <thread>

using savetest::family;
using savetest::kAppID;
using savetest::SavesTest;

namespace {

mw::RefPtr<GameDataMananger> start(const std::string& dir, const std::string& version = "1.0")
{
    return GameDataMananger::createWithDirectory(dir, kAppID, version);
}

// One application run: start, set key to value, end.
void runOnce(const std::string& dir, int value, const std::string& version = "1.0")
{
    auto manager = start(dir, version);
    manager->setIntegerForKey("value", value);
}

int valueIn(const std::string& path)
{
    auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
    const int value = operate->openFileWithAppID(path, kAppID, false) ? operate->getIntegerForKey("value", -1) : -2;
    operate->discard();
    return value;
}

} // namespace

using GameDataManangerTest = SavesTest;

TEST(GameDataManangerNames, VersionTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.0", "1_0_0"}, {"2", "2_0_0"}, {"1.2.3", "1_2_3"}, {"1.2.3.4", "1_2_3"}, {"1.0.0", "1_0_0"},
    };
    for (const auto& [version, tag] : cases) {
        EXPECT_EQ(GameDataMananger::versionTagFor(version), tag) << version;
    }
}

TEST(GameDataManangerNames, SplittingNames)
{
    struct Case {
        const char* name;
        const char* tag;
        const char* index;
    };
    const Case cases[] = {
        {"GameData_1_0_0_12.xml", "1_0_0", "12"},
        {"GameData_1_0_7.xml", "1_0_7.xml", "GameData_1_0_7"},
        {"GameData.bak", "GameData.bak", "GameData"},
        {"ab", "ab", ""},
    };
    for (const Case& c : cases) {
        std::string tag;
        std::string index;
        GameDataMananger::splitStringWithStr(c.name, tag, index);
        EXPECT_EQ(tag, c.tag) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(GameDataManangerNames, OrderIsNumericNewestFirst)
{
    EXPECT_EQ(GameDataMananger::compareFileName("GameData_1_10_0_0.xml", "GameData_1_9_0_7.xml"), 1);
    EXPECT_EQ(GameDataMananger::compareFileName("GameData_1_0_0_10.xml", "GameData_1_0_0_9.xml"), 1);
    EXPECT_EQ(GameDataMananger::compareFileName("GameData_1_0_0_3.xml", "GameData_1_0_0_3.xml"), 0);
    EXPECT_EQ(GameDataMananger::compareFileVersion("1_0_0", "1_0_0_5"), 0);
    EXPECT_EQ(GameDataMananger::compareFileVersion("2_0_0", "10_0_0"), -1);

    std::vector<std::string> names = {"GameData.bak",          "GameData_1_0_0_9.xml", "GameData_1_9_0_7.xml",
                                      "GameData_1_0_0_10.xml", "GameData_1_10_0_0.xml", "GameData_1_0_0_2.xml"};
    GameDataMananger::sortFileNames(names);
    const std::vector<std::string> expected = {"GameData_1_10_0_0.xml", "GameData_1_9_0_7.xml",
                                               "GameData_1_0_0_10.xml", "GameData_1_0_0_9.xml",
                                               "GameData_1_0_0_2.xml", "GameData.bak"};
    EXPECT_EQ(names, expected);
}

TEST(GameDataManangerNames, SortedOrderOfFamiliesAndOddNames)
{
    // Each list in the order a folder listing gives it (by name), then newest
    // first as the family scan has always sorted it.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {"one version, indexes as numbers",
         {"GameData_1_0_0_0.xml", "GameData_1_0_0_1.xml", "GameData_1_0_0_10.xml", "GameData_1_0_0_11.xml",
          "GameData_1_0_0_9.xml"},
         {"GameData_1_0_0_11.xml", "GameData_1_0_0_10.xml", "GameData_1_0_0_9.xml", "GameData_1_0_0_1.xml",
          "GameData_1_0_0_0.xml"}},
        {"versions as numbers before indexes",
         {"GameData_1_0_0_7.xml", "GameData_1_10_0_0.xml", "GameData_1_1_0_0.xml", "GameData_1_9_0_7.xml",
          "GameData_2_0_0_0.xml", "GameData_10_0_0_1.xml"},
         {"GameData_10_0_0_1.xml", "GameData_2_0_0_0.xml", "GameData_1_10_0_0.xml", "GameData_1_9_0_7.xml",
          "GameData_1_1_0_0.xml", "GameData_1_0_0_7.xml"}},
        {"an upgrade over an older version's family",
         {"GameData_1_0_0_0.xml", "GameData_1_0_0_1.xml", "GameData_1_0_0_5.xml", "GameData_1_0_0_6.xml",
          "GameData_1_1_0_0.xml", "GameData_1_1_0_1.xml"},
         {"GameData_1_1_0_1.xml", "GameData_1_1_0_0.xml", "GameData_1_0_0_6.xml", "GameData_1_0_0_5.xml",
          "GameData_1_0_0_1.xml", "GameData_1_0_0_0.xml"}},
        {"GameData.bak is older than every family name",
         {"GameData.bak", "GameData_1_0_0_2.xml", "GameData_1_0_0_9.xml"},
         {"GameData_1_0_0_9.xml", "GameData_1_0_0_2.xml", "GameData.bak"}},
        {"names that are not family names",
         {"GameData.bak", "GameData_1_0_0_12 (conflicted copy).xml", "GameData_1_0_0_3 (conflicted copy 2).xml",
          "GameData_1_0_0_3 (conflicted copy).xml", "GameData_1_0_0_3.xml.bak", "GameData_1_0_7.xml",
          "GameData_2_0_0_1.xml.bak", "GameData_readme.txt", "MyGameData_notes.txt"},
         {"GameData_2_0_0_1.xml.bak", "GameData_1_0_7.xml", "GameData_1_0_0_12 (conflicted copy).xml",
          "GameData_1_0_0_3 (conflicted copy 2).xml", "GameData_1_0_0_3 (conflicted copy).xml",
          "GameData_1_0_0_3.xml.bak", "GameData.bak", "GameData_readme.txt", "MyGameData_notes.txt"}},
        {"equal names keep their places",
         {"GameData_1_0_0_3.xml", "GameData_01_0_0_3.xml", "GameData_1_0_0_03.xml"},
         {"GameData_1_0_0_3.xml", "GameData_01_0_0_3.xml", "GameData_1_0_0_03.xml"}},
    };
    std::vector<std::string> all = {"GameData_1_0.xml", "GameData", "GameData_1_0_0_-3.xml", "GameData_1_0_0_+3.xml"};
    for (const Case& c : cases) {
        std::vector<std::string> names = c.names;
        GameDataMananger::sortFileNames(names);
        EXPECT_EQ(names, c.sorted) << c.what;
        all.insert(all.end(), c.names.begin(), c.names.end());
    }
    // A strict weak order over all of them (which sorting relies on): "older
    // than" and "as old as" are both transitive. The order once used broke
    // this: GameData_1_0.xml was as old as both _3 and _5 of 1_0_0.
    const auto cmp = GameDataMananger::compareFileName;
    for (const std::string& a : all) {
        EXPECT_EQ(cmp(a, a), 0) << a;
        for (const std::string& b : all) {
            EXPECT_EQ(cmp(a, b), -cmp(b, a)) << a << " " << b;
            for (const std::string& c : all) {
                if (cmp(a, b) == cmp(b, c)) {
                    EXPECT_EQ(cmp(a, c), cmp(a, b)) << a << " " << b << " " << c;
                }
            }
        }
    }
}

TEST_F(GameDataManangerTest, FileSetsOverRunsAndAVersionUpgrade)
{
    const std::string& dir = dir_.path();
    runOnce(dir, 1);
    EXPECT_EQ(dir_.names(), family("1_0_0", {0, 1, 3, 4})) << "first run";
    runOnce(dir, 2);
    EXPECT_EQ(dir_.names(), family("1_0_0", {0, 1, 4, 5})) << "second run";
    runOnce(dir, 3);
    EXPECT_EQ(dir_.names(), family("1_0_0", {0, 1, 5, 6})) << "third run";
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_6.xml")), 3);
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_5.xml")), 3) << "the two newest hold the latest data";
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_0.xml")), 1) << "the oldest keep the first save";

    {
        auto manager = start(dir, "1.1");
        EXPECT_EQ(manager->getDataFile().current, "GameData_1_1_0_0.xml");
        EXPECT_EQ(manager->getLoadedFileName(), "GameData_1_0_0_6.xml");
        EXPECT_EQ(manager->getIntegerForKey("value", 0), 3) << "the new version takes over the data";
        EXPECT_EQ(dir_.names().count("GameData_1_0_0_0.xml"), 0u) << "the fifth name is dropped at start";
        manager->setIntegerForKey("value", 4);
    }
    std::set<std::string> upgraded = family("1_0_0", {1, 5, 6});
    upgraded.insert("GameData_1_1_0_0.xml");
    EXPECT_EQ(dir_.names(), upgraded);
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_6.xml")), 4);
    EXPECT_EQ(valueIn(dir_.file("GameData_1_1_0_0.xml")), 4);

    runOnce(dir, 5, "1.1");
    std::set<std::string> next = family("1_0_0", {1, 5});
    next.merge(family("1_1_0", {0, 1}));
    EXPECT_EQ(dir_.names(), next) << "the old copies stay as the two oldest";
    EXPECT_EQ(start(dir, "1.1")->getIntegerForKey("value", 0), 5);
}

TEST_F(GameDataManangerTest, ExtraFilesAreDroppedOnceANewerCopyLoads)
{
    for (int index : {0, 1, 2, 7, 8, 9}) {
        auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        ASSERT_TRUE(operate->openFileWithAppID(dir_.file("GameData_1_0_0_" + std::to_string(index) + ".xml"), kAppID,
                                               true));
        operate->setIntegerForKey("value", index);
    }
    savetest::writeText(dir_.file("GameData.bak"), "junk");
    auto manager = start(dir_.path());
    std::set<std::string> kept = family("1_0_0", {2, 7, 8, 9});
    kept.insert("GameData.bak");
    EXPECT_EQ(dir_.names(), kept) << "only family files past the four newest go";
    EXPECT_EQ(manager->getIntegerForKey("value", 0), 9);
}

TEST_F(GameDataManangerTest, DamagedNewestFallsBackAndIsRebuilt)
{
    const auto damage = [&](const std::string& path, int kind) {
        const std::vector<std::uint8_t> bytes = savetest::readBytes(path);
        switch (kind) {
        case 0: // truncated
            savetest::writeBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
            break;
        case 1: // empty
            savetest::writeBytes(path, {});
            break;
        case 2: { // written with another app ID
            std::remove(path.c_str());
            auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
            ASSERT_TRUE(operate->openFileWithAppID(path, "com.example.other", true));
            operate->setIntegerForKey("value", 99);
            break;
        }
        default: { // a bit flipped in the middle
            std::vector<std::uint8_t> flipped = bytes;
            flipped[flipped.size() / 2] ^= 0x10;
            savetest::writeBytes(path, flipped);
        }
        }
    };
    for (int kind = 0; kind < 4; ++kind) {
        savetest::TempDir dir;
        runOnce(dir.path(), 1);
        runOnce(dir.path(), 2); // files 0, 1, 4, 5; 4 and 5 hold 2
        damage(dir.file("GameData_1_0_0_5.xml"), kind);
        {
            auto manager = start(dir.path());
            EXPECT_EQ(manager->getIntegerForKey("value", 0), 2) << kind;
            EXPECT_EQ(manager->getLoadedFileName(), "GameData_1_0_0_4.xml") << kind;
            EXPECT_EQ(dir.names().count("GameData_1_0_0_5.xml"), 0u) << "damaged copy deleted, kind " << kind;
            manager->setIntegerForKey("value", 3);
        }
        EXPECT_EQ(dir.names(), family("1_0_0", {0, 1, 4, 5})) << kind;
        EXPECT_EQ(valueIn(dir.file("GameData_1_0_0_5.xml")), 3) << kind;
        EXPECT_EQ(valueIn(dir.file("GameData_1_0_0_4.xml")), 3) << kind;
    }
}

TEST_F(GameDataManangerTest, NothingLoadsStartsOverWithDefaults)
{
    for (int index : {0, 1, 7, 8}) {
        savetest::writeText(dir_.file("GameData_1_0_0_" + std::to_string(index) + ".xml"), "garbage");
    }
    {
        auto manager = start(dir_.path());
        EXPECT_TRUE(dir_.names().empty()) << "all four deleted";
        EXPECT_EQ(manager->getIntegerForKey("value", -1), -1);
        EXPECT_EQ(manager->getLoadedFileName(), "GameData_1_0_0_8.xml");
        manager->setIntegerForKey("value", 1);
        EXPECT_EQ(dir_.names(), family("1_0_0", {0, 1, 8, 9}));
    }
    EXPECT_EQ(start(dir_.path())->getIntegerForKey("value", 0), 1);
}

TEST_F(GameDataManangerTest, EverySetRewritesAndStrayFilesAreLeftAlone)
{
    runOnce(dir_.path(), 1);
    savetest::writeText(dir_.file(".GameData_1_0_0_4.xml.tmpAbC123"), "left by a killed save");
    savetest::writeText(dir_.file(".json.text.tmpq1W2e3"), "left by a killed feed cache write");
    savetest::writeText(dir_.file(".icon.png.tmp000000"), "left by a killed download");
    savetest::writeText(dir_.file("json.text.AbC123"), "not of the pattern");
    savetest::writeText(dir_.file(".hidden_GameData"), "not ours");
    ::mkdir(dir_.file("images").c_str(), 0700);
    savetest::writeText(dir_.file("images/picture.png"), "png");
    auto manager = start(dir_.path());
    EXPECT_EQ(dir_.names().count(".GameData_1_0_0_4.xml.tmpAbC123"), 0u) << "stale temporary removed";
    EXPECT_EQ(dir_.names().count(".json.text.tmpq1W2e3"), 1u) << "the feed's temporaries are the feed's to remove";
    EXPECT_EQ(dir_.names().count(".icon.png.tmp000000"), 1u);
    EXPECT_EQ(dir_.names().count("json.text.AbC123"), 1u) << "only names of the one pattern";
    EXPECT_EQ(dir_.names().count(".hidden_GameData"), 1u);

    std::remove(dir_.file("GameData_1_0_0_4.xml").c_str());
    EXPECT_TRUE(manager->setIntegerForKey("value", 1)) << "the same value";
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_4.xml")), 1) << "rewritten although unchanged";
    EXPECT_FALSE(manager->setIntegerForKey("bad key", 2));
    EXPECT_EQ(dir_.names().count("images"), 1u);
}

TEST(GameDataManangerNames, FamilyNamesAreDecimalAndBelowTheLimit)
{
    const std::pair<const char*, bool> cases[] = {
        {"GameData_1_0_0_3.xml", true},
        {"GameData_1_10_0_12.xml", true},
        {"GameData_1_0_0_4611686018427387903.xml", true}, // 2^62 - 1
        {"GameData_1_0_0_4611686018427387904.xml", false}, // 2^62
        {"GameData_1_0_0_9223372036854775807.xml", false},
        {"GameData_1_0_0_99999999999999999999.xml", false},
        {"GameData_4611686018427387904_0_0_1.xml", false},
        {"GameData_1_0_0_03.xml", false},
        {"GameData_1_0_0_-3.xml", false},
        {"GameData_1_0_0_+3.xml", false},
        {"GameData_1_0_0_3.xml.bak", false},
        {"GameData_1_0_3.xml", false},
        {"GameData_1_0_0_0_3.xml", false},
        {"GameData_1_0_0_.xml", false},
        {"GameData_1_0_x_3.xml", false},
        {"MyGameData_1_0_0_3.xml", false},
        {"GameData.bak", false},
    };
    for (const auto& [name, isFamily] : cases) {
        std::string tag;
        long long index = -1;
        EXPECT_EQ(GameDataMananger::parseFamilyName(name, tag, index), isFamily) << name;
    }
    std::string tag;
    long long index = 0;
    ASSERT_TRUE(GameDataMananger::parseFamilyName("GameData_1_10_0_12.xml", tag, index));
    EXPECT_EQ(tag, "1_10_0");
    EXPECT_EQ(index, 12);
}

TEST_F(GameDataManangerTest, AtTheLastIndexTheSaveRewritesTheBackupInsteadOfOverflowing)
{
    const long long last = GameDataMananger::kNameNumberLimit - 1;
    for (long long index : {0LL, 1LL, last - 1, last}) {
        auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        ASSERT_TRUE(operate->openFileWithAppID(dir_.file(GameDataMananger::familyName("1_0_0", index)), kAppID, true));
        operate->setIntegerForKey("value", 1);
    }
    const std::set<std::string> names = dir_.names();
    {
        auto manager = start(dir_.path());
        EXPECT_EQ(manager->getLoadedFileName(), GameDataMananger::familyName("1_0_0", last));
        EXPECT_TRUE(manager->setIntegerForKey("value", 2));
    }
    EXPECT_EQ(dir_.names(), names) << "no name past the limit, nothing deleted";
    EXPECT_EQ(valueIn(dir_.file(GameDataMananger::familyName("1_0_0", last))), 2);
    EXPECT_EQ(valueIn(dir_.file(GameDataMananger::familyName("1_0_0", last - 1))), 2);
    EXPECT_EQ(valueIn(dir_.file("GameData_1_0_0_0.xml")), 1);
}

TEST_F(GameDataManangerTest, AnInMemoryManagerKeepsItsValuesAndTouchesNoFile)
{
    // The writable and working folders are where a file manager would look and write.
    mw::FileUtils* files = mw::FileUtils::getInstance();
    files->setWritablePath(dir_.path());
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    {
        auto manager = GameDataMananger::createInMemory();
        EXPECT_EQ(manager->getIntegerForKey("value", -1), -1) << "starts empty";
        EXPECT_TRUE(manager->setIntegerForKey("value", 3));
        EXPECT_TRUE(manager->setStringForKey("name", "marble"));
        EXPECT_FALSE(manager->setIntegerForKey("bad key", 2));
        EXPECT_EQ(manager->getIntegerForKey("value", -1), 3);
        EXPECT_EQ(manager->getStringForKey("name", ""), "marble");
        EXPECT_EQ(GameDataMananger::createInMemory()->getIntegerForKey("value", -1), -1) << "each its own document";
    }
    std::filesystem::current_path(working);
    files->setWritablePath("");
    EXPECT_TRUE(dir_.names().empty()) << "nothing written, not even at release";
}
