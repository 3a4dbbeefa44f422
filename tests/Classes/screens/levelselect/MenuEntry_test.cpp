#include <string>
#include <vector>

#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "screens/ImageNo.h"
#include "playfield/Level.h"
#include "LevelSelectFixture.h"
#include "screens/MenuEntry.h"
#include "assets/ResourceItems.h"

namespace {

// The star slots the game gives each level button (`Config::getOneLevelStarTotalCount`).
constexpr int kSlots = 3;

class MenuEntryTest : public LevelSelectTest {
protected:
    void SetUp() override
    {
        LevelSelectTest::SetUp();
        mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("menuItems.plist");
    }

    static std::vector<ImageNo*> numbers(MenuEntry* entry)
    {
        std::vector<ImageNo*> found;
        for (const auto& child : entry->getChildren()) {
            if (auto* number = dynamic_cast<ImageNo*>(child.get())) {
                found.push_back(number);
            }
        }
        return found;
    }

    /// The star slots: sprites other than the box image, in order.
    static std::vector<mw::Sprite*> stars(MenuEntry* entry)
    {
        std::vector<mw::Sprite*> found;
        for (const auto& child : entry->getChildren()) {
            auto* sprite = dynamic_cast<mw::Sprite*>(child.get());
            if (sprite != nullptr && sprite != entry->getNormalImage()) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    static mw::SpriteFrame* frameOf(const char* key)
    {
        return mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(ResourceItems::name(key));
    }
};

TEST_F(MenuEntryTest, EveryStyleReadsTenDigitCellsFromItsStrip)
{
    struct Case {
        ImageNoStyle style;
        const char* key;
        float w, h;
    };
    for (const Case& c : {Case{kImageNoMenuDark, "menu_number_dark", 20, 32},
                          Case{kImageNoMenuLight, "menu_number_light", 20, 32},
                          Case{kImageNoComplete, "level_complete_label_number", 16, 28},
                          Case{kImageNoCompleteAlt, "level_complete_label_number", 16, 28},
                          Case{kImageNoPlayInside, "play_number_inside", 15, 25},
                          Case{kImageNoPopup, "menu_number_popup", 13, 26}}) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(ImageNo::styleInfo(c.style).imageKey, c.key);
        ImageNo* number = ImageNo::create(7, c.style, mw::Vec2(1, 2));
        ASSERT_NE(number, nullptr);
        mw::LabelAtlas* label = number->getLabel();
        EXPECT_FLOAT_EQ(label->getItemWidth(), c.w);
        EXPECT_FLOAT_EQ(label->getItemHeight(), c.h);
        EXPECT_EQ(label->getStartChar(), '0');
        // The strip holds exactly the ten digits, one row of cells.
        EXPECT_EQ(label->getCellCount(), 10);
        EXPECT_FLOAT_EQ(label->getTexture()->getContentSize().width, 10 * c.w);
        EXPECT_FLOAT_EQ(label->getTexture()->getContentSize().height, c.h);
    }
}

TEST_F(MenuEntryTest, NumberIsCentredOnItsPositionAndFadesThroughItsLabel)
{
    ImageNo* number = ImageNo::create(13, kImageNoPopup, mw::Vec2(150, 104));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getNo(), 13);
    EXPECT_EQ(number->getStyle(), kImageNoPopup);
    EXPECT_EQ(number->getPosition(), mw::Vec2(150, 104));
    mw::LabelAtlas* label = number->getLabel();
    EXPECT_EQ(label->getString(), "13");
    EXPECT_EQ(label->getContentSize(), mw::Size(26, 26));
    EXPECT_EQ(label->getAnchorPoint(), mw::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getPosition(), mw::Vec2(0, 0));

    number->setOpacity(40);
    EXPECT_EQ(label->getOpacity(), 40);
    EXPECT_EQ(number->getOpacity(), 255);  // the node stays opaque, so the two never multiply
    number->runImageAction(nullptr);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(MenuEntryTest, OpenButtonWithoutStarsShowsItsNumberCentredInLightDigits)
{
    MenuEntry* entry = MenuEntry::create(kEntryLevel, Level::create(4, false, true), 0, kSlots);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getType(), kEntryLevel);
    EXPECT_EQ(entry->getLevel()->getLevelNo(), 4);
    EXPECT_EQ(static_cast<mw::Sprite*>(entry->getNormalImage())->getSpriteFrame(), frameOf("menu_box_bg"));
    const mw::Size box = entry->getContentSize();
    ASSERT_EQ(numbers(entry).size(), 1u);
    EXPECT_EQ(numbers(entry)[0]->getStyle(), kImageNoMenuLight);
    EXPECT_EQ(numbers(entry)[0]->getNo(), 4);
    EXPECT_EQ(numbers(entry)[0]->getPosition(), mw::Vec2(box.width / 2, box.height / 2));
    EXPECT_TRUE(stars(entry).empty());
}

TEST_F(MenuEntryTest, ButtonWithTwoStarsShowsDarkNumberAboveThreeSlots)
{
    MenuEntry* entry = MenuEntry::create(kEntryLevel, Level::create(12, false, true), 2, kSlots);
    ASSERT_NE(entry, nullptr);
    const mw::Size box = entry->getContentSize();
    ASSERT_EQ(numbers(entry).size(), 1u);
    EXPECT_EQ(numbers(entry)[0]->getStyle(), kImageNoMenuDark);
    EXPECT_FLOAT_EQ(numbers(entry)[0]->getPosition().x, box.width / 2);
    EXPECT_FLOAT_EQ(numbers(entry)[0]->getPosition().y, box.height * 3 / 5);

    const std::vector<mw::Sprite*> slots = stars(entry);
    ASSERT_EQ(slots.size(), 3u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        const float s = slots[i]->getContentSize().width;
        EXPECT_EQ(slots[i]->getSpriteFrame(), frameOf(i < 2 ? "menu_star_on" : "menu_star_empty"));
        EXPECT_FLOAT_EQ(slots[i]->getPosition().x, static_cast<float>(i) * s + s / 2 + box.width / 6);
        EXPECT_FLOAT_EQ(slots[i]->getPosition().y, MenuEntry::kStarCentreY);
        // Slots stay on the box and clear of the number's digits.
        EXPECT_GE(slots[i]->getPosition().x - s / 2, 0.0f);
        EXPECT_LE(slots[i]->getPosition().x + s / 2, box.width);
    }
}

TEST_F(MenuEntryTest, LockedButtonAndPlankShowOnlyTheirImage)
{
    MenuEntry* locked = MenuEntry::create(kEntryLevel, Level::create(9, true, true), 0, kSlots);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<mw::Sprite*>(locked->getNormalImage())->getSpriteFrame(), frameOf("menu_box_lock"));

    MenuEntry* plank = MenuEntry::create(kEntryPlank, nullptr, 0, kSlots);
    ASSERT_NE(plank, nullptr);
    EXPECT_EQ(plank->getLevel(), nullptr);
    EXPECT_EQ(plank->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<mw::Sprite*>(plank->getNormalImage())->getSpriteFrame(), frameOf("menu_level_wood"));

    EXPECT_EQ(MenuEntry::create(kEntryLevel, nullptr, 0, kSlots), nullptr);
    EXPECT_EQ(MenuEntry::create(static_cast<EntryType>(2), Level::create(1, false, true), 0, kSlots), nullptr);
}

TEST_F(MenuEntryTest, AllOpacityReachesBoxStarsAndNumberAndTapsStillActivate)
{
    int taps = 0;
    MenuEntry* entry =
        MenuEntry::create(kEntryLevel, Level::create(3, false, true), 3, kSlots, [&](mw::Ref*) { ++taps; });
    ASSERT_NE(entry, nullptr);
    entry->setAllOpacity(0);
    EXPECT_EQ(entry->getNormalImage()->getOpacity(), 0);
    for (mw::Sprite* star : stars(entry)) {
        EXPECT_EQ(star->getOpacity(), 0);
    }
    EXPECT_EQ(numbers(entry)[0]->getLabel()->getOpacity(), 0);
    entry->activate();
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuEntryTest, LevelIsRetainedWhileTheEntryHoldsIt)
{
    Level* level = Level::create(5, false, true);
    const unsigned before = level->getReferenceCount();
    MenuEntry* entry = MenuEntry::create(kEntryLevel, level, 0, kSlots);
    EXPECT_EQ(level->getReferenceCount(), before + 1);
    entry->setLevel(level);
    EXPECT_EQ(level->getReferenceCount(), before + 1);
    entry->setLevel(nullptr);
    EXPECT_EQ(level->getReferenceCount(), before);
}

} // namespace
