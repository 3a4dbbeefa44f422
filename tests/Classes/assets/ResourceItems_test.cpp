// The one rule of the sprite and button factory for a picture that is not
// there: screens get a stand-in that draws nothing, and the pieces that cannot
// do without their picture refuse to be built.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "assets/ResourceItems.h"
#include "playfield/Config.h"
#include "scenery/Fan.h"
#include "scenery/Leaf.h"
#include "scenery/Mosquito.h"
#include "screens/MessageBoxSceen.h"

namespace {

// No atlas is loaded, so every key misses its frame.
class ResourceItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mw::Log::setLevel(mw::LogLevel::Error);
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
    }
    void TearDown() override
    {
        mw::AutoreleasePool::getInstance().drain();
        mw::Log::setLevel(mw::LogLevel::Info);
    }
};

TEST_F(ResourceItemsTest, AMissingFrameGivesAStandInThatDrawsNothingAndAButtonThatKeepsItsAction)
{
    const std::string key = "home_page_bg";
    EXPECT_FALSE(ResourceItems::hasFrame(key));

    const mw::RefPtr<mw::Node> parent = mw::Node::create();
    mw::Sprite* sprite = ResourceItems::addSprite(parent.get(), key, mw::Vec2(10, 20), 3);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 0.0f);
    EXPECT_EQ(sprite->getParent(), parent.get());
    EXPECT_EQ(sprite->getPosition().x, 10.0f);
    EXPECT_EQ(sprite->getLocalZOrder(), 3);

    int pressed = 0;
    mw::MenuItemSprite* button = ResourceItems::item(key, key, key, [&pressed](mw::Ref*) { ++pressed; });
    ASSERT_NE(button, nullptr);
    // No size: a finger cannot reach it, but whoever holds it may still run it.
    EXPECT_EQ(button->getContentSize().width, 0.0f);
    button->activate();
    EXPECT_EQ(pressed, 1);
}

TEST_F(ResourceItemsTest, PiecesThatCannotDoWithoutTheirPictureAreNotBuilt)
{
    const mw::RefPtr<Config> config = mw::RefPtr<Config>::adopt(new Config());
    const std::pair<const char*, std::function<mw::Node*()>> cases[] = {
        {"Leaf", [] { return Leaf::create(mw::Vec2(0, 0), mw::Vec2(10, 10)); }},
        {"Fan", [] { return Fan::create(mw::Vec2(0, 0), DAY); }},
        {"Mosquito", [&config] { return Mosquito::create(mw::Vec2(0, 0), config.get()); }},
        {"MessageBoxSceen", [] { return MessageBoxSceen::create("13", mw::Vec2(0, 0)); }},
    };
    for (const auto& [name, make] : cases) {
        EXPECT_EQ(make(), nullptr) << name;
    }
}

} // namespace
