// Checks the shipped lists against the built resources: every key the game
// uses is in the map with the kind of value its callers expect, and the keys
// of the play field and every sound resolve to a frame or file that exists.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include "assets/ResourceManager.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuilt = MW_RESOURCE_DIR;

const std::vector<std::string> kSoundKeys{
    "sound_MainPage",   "sound_day",          "sound_night",           "sound_bird",          "sound_bomp",
    "sound_button_click_go", "sound_game_complete", "sound_get_star_1", "sound_get_star_2", "sound_get_star_3",
    "sound_little_wood_box", "sound_metal_box", "sound_night_bug",     "sound_wood",          "sound_bimble_die_a",
    "sound_bimble_die_no", "sound_bimble_help", "sound_bimble_letmeout", "sound_bimble_oh",   "sound_bimble_saveme",
    "sound_bimble_wa"};

const std::vector<std::string> kImageKeys{
    "quit_bg", "quit_bg_quitGame", "quit_button_exit", "quit_button_exit_on", "quit_button_cancel",
    "quit_button_cancel_on", "quit_button_try", "quit_button_try_on", "level_complete_star",
    // digit strips
    "menu_number_dark", "menu_number_light", "menu_number_popup", "level_complete_label_number",
    "play_number_inside"};

/// Frame-name patterns and the frame numbers their callers format them with.
struct Pattern {
    std::string key;
    int first, last;
    std::string atlas; ///< the one atlas the caller loads, or "" for any
};
const std::vector<Pattern> kPatterns{
    {"particle_wood", 1, 8, "particlesItems.plist"},
    {"particle_little_wood_box", 1, 6, "particlesItems.plist"},
    {"particle_metal_box", 1, 7, "particlesItems.plist"},
    {"particle_bomp", 7, 16, "particlesItems.plist"},
    {"play_bimble_Blink", 1, 3, ""},
    {"play_bimble_Forhelp", 1, 6, ""},
    {"play_bimble_Struggle", 1, 6, ""},
    {"play_bimbleboy_Blink", 1, 3, ""},
    {"play_bimbleboy_Forhelp", 1, 6, ""},
    {"play_bimbleboy_Struggle", 1, 6, ""},
    {"play_bimblegirl_Blink", 1, 3, ""},
    {"play_bimblegirl_Forhelp", 1, 6, ""},
    {"play_bimblegirl_Struggle", 1, 6, ""},
};

/// Atlas frames of the play field and its tutorial, with the atlas they must be in.
const std::vector<std::pair<std::string, std::string>> kPlayFieldFrames{
    {"play_platform", ""},
    {"demo_finger", "demoItems.plist"},
    {"demo_arrow", "demoItems.plist"},
    {"demo_arrow_1", "demoItems.plist"},
    {"demo_tip", "demoItems.plist"},
    {"demo_complete", "demoItems.plist"},
};

std::vector<std::string> otherFrameKeys()
{
    std::vector<std::string> keys{
        "common_bg_mask", "common_btn_back_normal", "common_btn_back_selected", "common_btn_cancel_normal",
        "common_btn_cancel_selected", "common_btn_go_normal", "common_btn_go_selected", "common_btn_menu_normal",
        "common_btn_menu_selected", "common_btn_next_normal", "common_btn_next_selected", "common_btn_ok_normal",
        "common_btn_ok_selected", "common_btn_retry_normal", "common_btn_retry_selected",
        "common_btn_bimblesound_normal", "common_btn_bimblesound_off", "common_btn_sound_normal",
        "common_btn_sound_off", "common_btn_vibration_normal", "common_btn_vibration_off",
        "home_page_bg", "home_page_bg_mask", "home_page_btn_help_bg", "home_page_btn_help_normal",
        "home_page_btn_help_selected", "home_page_btn_more_normal", "home_page_btn_more_selected",
        "home_page_btn_options_bg", "home_page_btn_options_normal", "home_page_btn_options_selected",
        "home_page_btn_play_normal", "home_page_btn_play_selected", "home_page_btn_vibration_normal",
        "home_page_btn_vibration_selected", "home_page_btn_voice_normal", "home_page_btn_voice_selected",
        "home_page_item_blackcloud", "home_page_item_cloud_1", "home_page_item_cloud_2", "home_page_item_cloud_3",
        "home_page_item_cloud_4", "home_page_item_help1", "home_page_item_help2", "home_page_item_menu_plante",
        "home_page_item_title",
        "menu_bg", "menu_level_bg", "menu_btn_bimble_01", "menu_btn_bimble_02", "menu_box_bg", "menu_box_lock",
        "menu_level_wood", "menu_star_on", "menu_star_empty", "msg_bg_lock",
        "level_complete_bg_fail", "level_complete_bg_win", "level_complete_big_star_empty",
        "level_complete_big_star_yellow", "level_complete_label_fail", "level_complete_label_last",
        "level_complete_label_win", "level_complete_bimble_fail_01", "level_complete_bimble_fail_02",
        "level_complete_bimble_win_01", "level_complete_bimble_win_02",
        "pause_bg", "help_page_bg1", "help_page_bg2", "help_page_bg3", "rate_page_bg",
        "play_btn_help_normal", "play_btn_help_selected", "play_btn_next_normal", "play_btn_next_selected",
        "play_btn_pause_normal", "play_btn_pause_selected", "play_btn_retry_normal", "play_btn_retry_selected",
        "play_day_4_fan_1", "play_day_4_fan_2", "play_day_4_fan_3", "play_night_4_fan_1", "play_night_4_fan_2",
        "play_night_4_fan_3", "play_day_leaves_1", "play_night_fly_1", "play_night_fly_2", "play_star_1_1",
        "play_star_1_2", "play_star_1_3", "play_star_2_1", "play_star_2_2", "play_star_2_3"};
    for (int i = 1; i <= 4; ++i) {
        for (const char* prefix : {"play_bg_day_", "play_bg_night_", "play_cloudy_day_", "play_light_day_"}) {
            keys.push_back(prefix + std::to_string(i));
        }
    }
    return keys;
}

const std::vector<std::string> kPositionKeys{
    "quit_default_game", "quit_btn_exit", "quit_btn_try", "quit_btn_cancel", "demo_finger", "demo_arrow",
    "demo_arrow_left", "demo_tip", "message_box_number", "complete_btn_menu", "complete_btn_next",
    "complete_btn_retry", "complete_item_bimble", "complete_label_content", "complete_label_level_fail",
    "complete_label_level_win", "complete_item_star_start", "complete_item_star_margin", "help_page_btn_back",
    "help_page_btn_go", "home_page_btn_help", "home_page_btn_more", "home_page_btn_options", "home_page_btn_play",
    "home_page_plante_btn_voice", "home_page_plante_btn_vibratio", "home_page_plante_hide",
    "home_page_plante_nomal", "home_page_item_help", "home_page_cloud_1", "home_page_cloud_2",
    "home_page_cloud_3", "home_page_cloud_4", "home_page_black_cloud", "home_page_game_title",
    "home_page_btn_help_bg", "home_page_btn_options_bg", "menu_item_bimble", "menu_btn_back",
    "pause_page_btn_menu", "pause_page_btn_replay", "pause_page_btn_vibration", "pause_page_btn_sound",
    "pause_page_btn_bimble_sound", "play_btn_pause", "play_btn_retry", "play_btn_next", "play_btn_help",
    "play_btn_demo_next", "rate_page_btn_ok", "rate_page_btn_cancel"};

const std::vector<std::string> kPackages{
    "commonItems", "homePageItems", "menuItems", "msgBoxItem", "pauseWinLose", "helpPageItems", "ratePageItems",
    "playComItem", "playDayScene1", "playDayScene2", "playDayScene3", "playDayScene4", "playDaySceneItems",
    "playNightScene1", "playNightScene2", "playNightScene3", "playNightScene4", "playNightSceneItems",
    "particlesItems", "demoItems"};

/// How many printf conversions a pattern holds, and whether each is a plain %d.
int intConversions(const std::string& pattern, bool& onlyInts)
{
    int count = 0;
    onlyInts = true;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
                ++i;
                continue;
            }
            ++count;
            onlyInts = onlyInts && i + 1 < pattern.size() && pattern[i + 1] == 'd';
        }
    }
    return count;
}

class ShippedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(kBuilt)) << "build the resources first: " << kBuilt;
        manager = ResourceManager::createWithFiles(kBuilt + "/ResourcesMapping.plist",
                                                   kBuilt + "/gameitemposition.plist");
        ASSERT_NE(manager, nullptr);
        manager->retain();
        // Every built frame list: frame name → the list holding it.
        for (const fs::directory_entry& entry : fs::directory_iterator(kBuilt)) {
            if (entry.path().extension() != ".plist") {
                continue;
            }
            const mw::Dictionary* list = mw::Dictionary::createWithContentsOfFile(entry.path().string());
            const auto* frames = dynamic_cast<const mw::Dictionary*>(list->objectForKey("frames"));
            if (!frames) {
                continue;
            }
            for (const auto& frame : *frames) {
                frameAtlas.emplace(frame.first, entry.path().filename().string());
            }
        }
        mw::AutoreleasePool::getInstance().drain();
    }
    void TearDown() override
    {
        manager->release();
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mw::TextureCache::getInstance()->removeAllTextures();
        mw::FileUtils::getInstance()->setSearchPaths({});
        mw::AutoreleasePool::getInstance().drain();
    }

    std::string value(const std::string& key) const
    {
        const mw::String* name = manager->getResourceName(key);
        return name ? name->getString() : std::string();
    }

    /// Fails unless frame is in a built atlas (in atlas itself when one is named).
    void expectFrame(const std::string& frame, const std::string& atlas, const std::string& key) const
    {
        const auto found = frameAtlas.find(frame);
        if (found == frameAtlas.end()) {
            ADD_FAILURE() << key << ": frame \"" << frame << "\" is in no built atlas";
        } else if (!atlas.empty()) {
            EXPECT_EQ(found->second, atlas) << key << ": frame \"" << frame << "\" is not in the atlas its caller loads";
        }
    }

    ResourceManager* manager = nullptr;
    std::map<std::string, std::string> frameAtlas;
};

TEST_F(ShippedResourcesTest, EveryKeyHasTheKindOfValueItsCallersUse)
{
    for (const std::string& key : kSoundKeys) {
        EXPECT_TRUE(value(key).ends_with(".ogg")) << key << " = \"" << value(key) << "\"";
    }
    std::vector<std::string> files = kImageKeys;
    std::vector<std::string> frames = otherFrameKeys();
    for (const auto& frame : kPlayFieldFrames) {
        frames.push_back(frame.first);
    }
    for (const std::string& key : files) {
        EXPECT_TRUE(value(key).ends_with(".png")) << key << " = \"" << value(key) << "\"";
    }
    for (const std::string& key : frames) {
        const std::string v = value(key);
        EXPECT_TRUE(v.ends_with(".png") && v.find('%') == std::string::npos) << key << " = \"" << v << "\"";
    }
    // A pattern is used as a printf format with one int: anything else would
    // read an argument that is not there.
    for (const Pattern& p : kPatterns) {
        bool onlyInts = false;
        EXPECT_EQ(intConversions(value(p.key), onlyInts), 1) << p.key << " = \"" << value(p.key) << "\"";
        EXPECT_TRUE(onlyInts) << p.key << " = \"" << value(p.key) << "\"";
    }
    for (const std::string& package : kPackages) {
        ASSERT_NE(manager->getTexturePackageName(true, package), nullptr) << package;
        ASSERT_NE(manager->getTexturePackageName(false, package), nullptr) << package;
        EXPECT_EQ(manager->getTexturePackageName(true, package)->getString(), package + ".plist");
        EXPECT_EQ(manager->getTexturePackageName(false, package)->getString(), package + ".pvr.ccz");
    }
}

TEST_F(ShippedResourcesTest, EveryPositionKeyIsListed)
{
    const mw::Dictionary* positions = mw::Dictionary::createWithContentsOfFile(kBuilt + "/gameitemposition.plist");
    std::set<std::string> unknown;
    for (const std::string& key : positions->allKeys()) {
        unknown.insert(key);
    }
    for (const std::string& key : kPositionKeys) {
        EXPECT_NE(positions->valueForKey(key), nullptr) << key;
        unknown.erase(key);
    }
    // A key nobody asks for is most likely a misspelt one.
    EXPECT_TRUE(unknown.empty()) << "unused position key: " << *unknown.begin();
}

TEST_F(ShippedResourcesTest, PlayFieldKeysResolveToBuiltFramesAndFiles)
{
    for (const auto& [key, atlas] : kPlayFieldFrames) {
        expectFrame(value(key), atlas, key);
    }
    for (const Pattern& p : kPatterns) {
        for (int i = p.first; i <= p.last; ++i) {
            expectFrame(mw::formatString(value(p.key).c_str(), i), p.atlas, p.key);
        }
    }
    const std::string digits = value("play_number_inside");
    EXPECT_TRUE(!digits.empty() && fs::is_regular_file(kBuilt + "/" + digits)) << "play_number_inside: " << digits;
}

TEST_F(ShippedResourcesTest, ScreenKeysResolveToBuiltFramesFilesAndPositions)
{
    for (const std::string& key : otherFrameKeys()) {
        expectFrame(value(key), "", key);
    }
    for (const std::string& key : kImageKeys) {
        const std::string file = kBuilt + "/" + value(key);
        EXPECT_TRUE(!value(key).empty() && fs::is_regular_file(file)) << key << ": " << file;
    }
    // A position is two numbers and nothing else: a slip in the list would
    // otherwise put the item at 0 without a word.
    const mw::Dictionary* positions = mw::Dictionary::createWithContentsOfFile(kBuilt + "/gameitemposition.plist");
    for (const std::string& key : kPositionKeys) {
        const auto* text = dynamic_cast<const mw::String*>(positions->objectForKey(key));
        ASSERT_NE(text, nullptr) << key;
        float x = 0, y = 0;
        char rest = 0;
        EXPECT_EQ(std::sscanf(text->getString().c_str(), " %f , %f %c", &x, &y, &rest), 2)
            << key << " = \"" << text->getString() << "\"";
    }
}

TEST_F(ShippedResourcesTest, EverySoundKeyNamesABuiltSoundFile)
{
    for (const std::string& key : kSoundKeys) {
        const std::string file = kBuilt + "/" + value(key);
        EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file) > 0) << key << ": " << file;
    }
}

TEST_F(ShippedResourcesTest, TextureFromPackageLoadsTheAtlasFirst)
{
    mw::FileUtils::getInstance()->setSearchPaths({kBuilt});
    const std::string frame = mw::formatString(value("particle_wood").c_str(), 1);
    ASSERT_EQ(mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr);
    EXPECT_NE(manager->getTextureFromPackage(frame, "particlesItems.plist"), nullptr);
    EXPECT_EQ(manager->getTextureFromPackage("no_such_frame.png", "particlesItems.plist"), nullptr);
}

} // namespace
