#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

#include "assets/ResourceManager.h"

namespace {

const std::string kResources = MW_TEST_DIR "/resources_fixture.plist";
const std::string kPositions = MW_TEST_DIR "/positions_fixture.plist";

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = ResourceManager::createWithFiles(kResources, kPositions);
        ASSERT_NE(manager, nullptr);
        manager->retain();
    }
    void TearDown() override
    {
        manager->release();
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mw::AutoreleasePool::getInstance().drain();
    }

    ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerTest, PositionsParseAsTheCLibraryReadsDecimals)
{
    struct Case {
        const char* key;
        float x, y;
    };
    const Case cases[] = {
        {"plain", 120.5f, 300.0f},
        {"blanks", 120.5f, 300.0f},
        {"negative", -12.25f, -0.5f},
        {"junk_after_numbers", 40.0f, 60.0f},
        {"no_numbers", 0.0f, 0.0f},
        {"no_comma", 75.0f, 0.0f},
        {"three_fields", 1.0f, 2.0f},
        {"empty_y", 9.0f, 0.0f},
        {"not_text", 0.0f, 0.0f},
        {"absent", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const mw::Vec2 p = manager->getItemPosition(c.key);
        EXPECT_EQ(p.x, c.x) << c.key;
        EXPECT_EQ(p.y, c.y) << c.key;
    }
}

TEST_F(ResourceManagerTest, ResourceAndMusicNamesAreTheSameObjectOfTheMap)
{
    mw::String* resource = manager->getResourceName("common_btn_menu_normal");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getString(), "common_btn_menu_normal.png");
    EXPECT_EQ(manager->getMusicName("common_btn_menu_normal"), resource);
    EXPECT_EQ(manager->getResourceName("common_btn_menu_normal"), resource);
    EXPECT_EQ(manager->getResourceName("no_such_key"), nullptr);
    EXPECT_EQ(manager->getMusicName("no_such_key"), nullptr);
}

TEST_F(ResourceManagerTest, PackageNamesLookUpOnlyTheirOwnSuffix)
{
    ASSERT_NE(manager->getTexturePackageName(true, "menuItems"), nullptr);
    EXPECT_EQ(manager->getTexturePackageName(true, "menuItems")->getString(), "menuItems.plist");
    EXPECT_EQ(manager->getTexturePackageName(false, "menuItems"), nullptr);

    ASSERT_NE(manager->getTexturePackageName(false, "homePageItems"), nullptr);
    EXPECT_EQ(manager->getTexturePackageName(false, "homePageItems")->getString(), "homePageItems.pvr.ccz");
    EXPECT_EQ(manager->getTexturePackageName(true, "homePageItems"), nullptr);

    // Keys compare exactly, case included.
    EXPECT_NE(manager->getTexturePackageName(true, "Cased"), nullptr);
    EXPECT_EQ(manager->getTexturePackageName(true, "cased"), nullptr);
}

TEST(ResourceManagerFiles, MissingListsLeaveEveryLookupEmpty)
{
    ResourceManager* manager =
        ResourceManager::createWithFiles(MW_TEST_DIR "/no_such_map.plist", MW_TEST_DIR "/no_such_positions.plist");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getResourceName("common_btn_menu_normal"), nullptr);
    EXPECT_EQ(manager->getTexturePackageName(true, "menuItems"), nullptr);
    const mw::Vec2 p = manager->getItemPosition("plain");
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    mw::AutoreleasePool::getInstance().drain();
}

TEST(ResourceManagerFrames, FrameNameIsPrefixUnderscoreIndexPng)
{
    EXPECT_EQ(ResourceManager::getAnimationFrameName("play_bimble_Blink", 3)->getString(), "play_bimble_Blink_3.png");
    EXPECT_EQ(ResourceManager::getAnimationFrameName("x", -1)->getString(), "x_-1.png");
    mw::AutoreleasePool::getInstance().drain();
}

TEST_F(ResourceManagerTest, AnimationTakesTheCachedFramesInOrderAndSkipsMissingOnes)
{
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    mw::Texture2D* texture = mw::Texture2D::createWithPixels(1, 1, pixel, true);
    ASSERT_NE(texture, nullptr);
    std::vector<mw::SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i) {
        frames.push_back(mw::SpriteFrame::createWithTexture(texture));
        mw::SpriteFrameCache::getInstance()->addSpriteFrame(frames.back(), "anim_" + std::to_string(i) + ".png");
    }

    struct Case {
        int first, last;
        std::vector<int> expected; // indexes into frames
    };
    const Case cases[] = {
        {1, 3, {0, 1, 2}},
        {2, 3, {1, 2}},
        {1, 1, {0}},
        {3, 2, {}},
        {2, 6, {1, 2}}, // 4 to 6 are not in the cache
    };
    for (const Case& c : cases) {
        mw::Animation* animation = ResourceManager::getAnimationFrames("anim", c.first, c.last);
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->getFrames().size(), c.expected.size()) << c.first << ".." << c.last;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(animation->getFrames()[i].get(), frames[c.expected[i]]) << c.first << ".." << c.last;
        }
    }
}

} // namespace
