// Damaged copies at the newest family names (random bytes from another
// build's app ID, a sync tool or a bad disk) beside intact older copies: a
// start must load the newest intact copy and keep every intact value through
// the start and the next save, and marblewick-save files must say beforehand
// what that start does.

#include "Classes/saves/SaveTestSupport.h"

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"

#include <map>
#include <random>
#include <sstream>

using savetest::kAppID;

namespace {

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/save/marblewick-save";

// The values of the two runs that made the intact copies.
const std::map<std::string, std::string> kFirstRun = {{"game_record_level_star", "1,3;2,3;3,3;4,3;5,3;6,3;"}};
const std::map<std::string, std::string> kSecondRun = {{"game_record_level_star", "1,3;2,3;3,3;4,3;5,3;6,3;7,3;8,3;"
                                                                                  "9,3;10,3;11,3;"},
                                                       {"game_states_play_count", "2"}};

void runOnce(const std::string& dir, const std::map<std::string, std::string>& values)
{
    auto manager = GameDataMananger::createWithDirectory(dir, kAppID, "1.0");
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(manager->setStringForKey(key, value)) << key;
    }
}

// The values in the family copy at path, or nothing when it does not load strictly.
std::map<std::string, std::string> valuesIn(const std::string& path, const std::vector<std::string>& keys)
{
    std::map<std::string, std::string> values;
    auto document = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
    if (document->loadFile(path, kAppID, true) == GameDataOperate::LoadStatus::Loaded) {
        for (const std::string& key : keys) {
            if (document->hasKey(key)) {
                values[key] = document->getStringForKey(key, "");
            }
        }
    }
    document->discard();
    return values;
}

struct Listing {
    std::string loads;                 ///< the name marked "*"
    std::set<std::string> deleted;     ///< names a start deletes
    std::set<std::string> kept;        ///< every other name listed
};

Listing listFiles(const std::string& dir)
{
    Listing listing;
    std::istringstream lines(savetest::run("(" + kTool + " --dir '" + dir + "' files 2>/dev/null)"));
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (line[0] == '*') {
            listing.loads = name;
        }
        (line.find("deleted at the next start") != std::string::npos ? listing.deleted : listing.kept).insert(name);
    }
    return listing;
}

} // namespace

TEST(DamagedNewestSaves, EveryIntactValueSurvivesTheStartAndTheNextSave)
{
    ASSERT_EQ(::access(kTool.c_str(), X_OK), 0) << "build marblewick-save first: " << kTool;
    ASSERT_TRUE(savetest::requireTool("unzip"));
    const std::vector<std::string> keys = {"game_record_level_star", "game_states_play_count", "after"};
    std::mt19937 random(26);
    for (int damagedCount = 1; damagedCount <= 5; ++damagedCount) {
        SCOPED_TRACE("damaged newest copies: " + std::to_string(damagedCount));
        savetest::TempDir dir;
        runOnce(dir.path(), kFirstRun);
        runOnce(dir.path(), kSecondRun); // copies 0, 1 (first run) and 4, 5 (both runs)
        std::map<std::string, std::map<std::string, std::string>> intact;
        for (const std::string& name : dir.names()) {
            intact[name] = valuesIn(dir.file(name), keys);
        }
        ASSERT_EQ(intact.size(), 4u);
        std::set<std::string> damaged;
        for (int i = 0; i < damagedCount; ++i) {
            const std::string name = GameDataMananger::familyName("1_0_0", 200 + i);
            std::vector<std::uint8_t> bytes(500 + random() % 3000);
            for (std::uint8_t& byte : bytes) {
                byte = static_cast<std::uint8_t>(random());
            }
            savetest::writeBytes(dir.file(name), bytes);
            damaged.insert(name);
        }

        const Listing said = listFiles(dir.path());
        EXPECT_EQ(said.loads, "GameData_1_0_0_5.xml") << "the newest intact copy";
        for (const std::string& name : damaged) {
            EXPECT_EQ(said.deleted.count(name), 1u) << name;
        }
        {
            auto manager = GameDataMananger::createWithDirectory(dir.path(), kAppID, "1.0");
            EXPECT_EQ(manager->getLoadedFileName(), said.loads);
            for (const auto& [key, value] : kSecondRun) {
                EXPECT_EQ(manager->getStringForKey(key, ""), value) << key;
            }
            // What the tool said a start does is what it did.
            const std::set<std::string> after = dir.names();
            for (const std::string& name : said.deleted) {
                EXPECT_EQ(after.count(name), 0u) << name << " was to be deleted";
            }
            for (const std::string& name : said.kept) {
                EXPECT_EQ(after.count(name), 1u) << name << " was to be kept";
            }
            if (damagedCount >= 4) {
                // No copy of the four newest loaded: nothing that loads is deleted.
                for (const auto& [name, values] : intact) {
                    EXPECT_EQ(after.count(name), 1u) << name;
                }
            }
            for (const auto& [name, values] : intact) {
                if (after.count(name) != 0) {
                    EXPECT_EQ(valuesIn(dir.file(name), keys), values) << name << " is as it was";
                }
            }
            ASSERT_TRUE(manager->setStringForKey("after", "1"));
        }

        std::map<std::string, std::string> expected = kSecondRun;
        expected["after"] = "1";
        int holding = 0;
        for (const std::string& name : dir.names()) {
            holding += valuesIn(dir.file(name), keys) == expected ? 1 : 0;
        }
        EXPECT_GE(holding, 2) << "the next save keeps every value in two copies at least";
        auto restarted = GameDataMananger::createWithDirectory(dir.path(), kAppID, "1.0");
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(restarted->getStringForKey(key, ""), value) << key;
        }
        const std::string current = dir.file(restarted->getLoadedFileName());
        const std::string text = savetest::run("unzip -P " + std::string(kAppID) + " -p '" + current + "'");
        EXPECT_NE(text.find("<game_states_play_count>2</game_states_play_count>"), std::string::npos) << text;
        mw::AutoreleasePool::getInstance().drain();
    }
}
