/*
 * Opens the level select on a save record and checks its list, its locks, its scrolling and the
 * ways out of it. The entries sit at fixed places in the list, and the scroll offset is added to
 * their y to find them on the screen, so a test must work out a touch point after it has scrolled.
 * Touches set the velocity and ticks move the list, which is why drags are followed by ticks
 * before the offset is read. Leaving the screen is observed through the director's next scene,
 * while the fade is still pending.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "screens/ImageNo.h"
#include "screens/KBLMainScene.h"
#include "screens/KBLPlayScene.h"
#include "LevelSelectFixture.h"
#include "screens/MenuEntry.h"
#include "screens/MessageBoxSceen.h"
#include "saves/NumberArray.h"
#include "assets/ResourceItems.h"

namespace {

// Adds lookups to the fixture that read the screen opened last. Entry pointers belong to that
// screen, so they must be fetched again after another open().
class MenuSceneTest : public LevelSelectTest {
protected:
    // The type is tested first, so that a plank is never asked for its level. Returns null if no
    // button carries the number.
    MenuEntry* button(int levelNo) const
    {
        for (const auto& entry : screen_->getEntries()) {
            if (entry->getType() == kEntryLevel && entry->getLevel()->getLevelNo() == levelNo) {
                return entry.get();
            }
        }
        return nullptr;
    }
    std::vector<MenuEntry*> planks() const
    {
        std::vector<MenuEntry*> found;
        for (const auto& entry : screen_->getEntries()) {
            if (entry->getType() == kEntryPlank) {
                found.push_back(entry.get());
            }
        }
        return found;
    }
    /// Where an entry's centre is on the screen at the current offset.
    mw::Vec2 onScreen(const MenuEntry* entry) const { return entry->getPosition() + mw::Vec2(0, offset()); }
    // Entries are placed by their centre, so half the size goes to each side: a 50 by 50 box at
    // (100, 200) covers 75 to 125 across and 175 to 225 up.
    static mw::Rect rectAround(mw::Vec2 centre, mw::Size size)
    {
        return mw::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    }
    mw::Vec2 character() const { return screen_->getCharacter()->getPosition(); }

    /// The screen layer of type T the director is fading to, or null.
    template <typename T>
    T* fadingTo() const
    {
        // The cast also gives null when no scene is waiting, so a test can call this whether or
        // not a fade has begun. The screen's layer is taken to be the first child of the scene
        // being faded in.
        auto* fade = dynamic_cast<mw::TransitionFade*>(director->getNextScene());
        if (fade == nullptr || fade->getInScene()->getChildrenCount() == 0) {
            return nullptr;
        }
        return dynamic_cast<T*>(fade->getInScene()->getChildren()[0].get());
    }
};

TEST_F(MenuSceneTest, ThirtyButtonsWithAPlankAfterEveryFifthLevelButTheLast)
{
    open("");
    const auto& entries = screen_->getEntries();
    // Thirty levels and five planks; the sixth group ends the list without one.
    ASSERT_EQ(entries.size(), 35u);
    int level = 0;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        SCOPED_TRACE(j);
        // Planks stand at indexes 5, 11, 17, 23 and 29. The level counter stays put on them, so
        // index 4 is level 5 and index 6 is level 6.
        if ((j + 1) % 6 == 0) {
            EXPECT_EQ(entries[j]->getType(), kEntryPlank);
            EXPECT_EQ(entries[j]->getParent(), screen_->getListLayer());
            continue;
        }
        ++level;
        ASSERT_EQ(entries[j]->getType(), kEntryLevel);
        EXPECT_EQ(entries[j]->getLevel()->getLevelNo(), level);
        EXPECT_EQ(entries[j]->getLevel()->getIsHaveNextLevel(), level < 30);
        // Buttons hang in the level menu, which handles their touches, while the planks are placed
        // straight on the list layer.
        EXPECT_EQ(entries[j]->getParent(), screen_->getLevelMenu());
    }
    EXPECT_EQ(level, 30);
    EXPECT_EQ(planks().size(), 5u);
}

TEST_F(MenuSceneTest, FreshSaveOpensLevelsOneToFive)
{
    open("");
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        MenuEntry* entry = button(n);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getLevel()->getIsLockLevel(), n > 5);
        // Open levels show their number, padlocks nothing but the box.
        EXPECT_EQ(entry->getChildrenCount(), n > 5 ? 1u : 2u);
    }
}

TEST_F(MenuSceneTest, GroupsOpenAtThirteenStarsAsDataHelperSays)
{
    struct Case {
        // The first number belongs to level 1. Levels beyond the end of the list have no stars.
        std::vector<int> stars;
        // The lowest level that must show a padlock; 31 means that none does.
        int firstLocked;
    };
    const std::vector<Case> cases{
        {{3, 3, 3, 3, 0}, 6},                      // 12 stars: the second group stays shut
        {{3, 3, 3, 3, 1}, 11},                     // 13 open levels 6 to 10
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 0}, 11},      // 12 in levels 6 to 10
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 1}, 16},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 31},
    };
    const LevelProgressRules config = screens().config->getLevelProgressRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLocked);
        const std::string record = recordWith(c.stars);
        open(record);
        NumberArray* stars = DataHelper::loadLevelStarCount(record, config);
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE(n);
            ASSERT_NE(button(n), nullptr);
            EXPECT_EQ(button(n)->getLevel()->getIsLockLevel(), n >= c.firstLocked);
            // The lock is checked twice, against the table and against DataHelper, so the screen
            // and the rule cannot drift apart unnoticed.
            EXPECT_EQ(button(n)->getLevel()->getIsLockLevel(), DataHelper::loadLevelLockInfoWithLeveNo(n, stars, config));
            EXPECT_EQ(button(n)->getStarCount(), n <= static_cast<int>(c.stars.size()) ? c.stars[n - 1] : 0);
        }
    }
}

TEST_F(MenuSceneTest, LayoutKeepsRowsApartOnScreenAndEveryLevelReachable)
{
    open("");
    const Config* config = screens().config.get();
    const float lastOffset = config->getLevelMenuBottomPosition();
    const mw::Rect area = KBLMenuScene::kListArea;
    std::vector<mw::Rect> boxes;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        const MenuEntry* entry = button(n);
        ASSERT_NE(entry, nullptr);
        const mw::Size size = entry->getContentSize();
        EXPECT_GE(std::min(size.width, size.height), 44.0f);
        // This box is in the list's own coordinates. Its x can be compared with the area on the
        // screen because scrolling changes y alone.
        const mw::Rect box = rectAround(entry->getPosition(), size);
        EXPECT_GE(box.getMinX(), area.getMinX());
        EXPECT_LE(box.getMaxX(), area.getMaxX());
        for (const mw::Rect& other : boxes) {
            // Compared with the boxes of the lower levels, which were added before it, so each
            // pair is met once.
            EXPECT_FALSE(box.intersectsRect(other));
        }
        boxes.push_back(box);
        // Some offset shows the box whole and outside the fade bands.
        const float fullLow = area.getMinY() + config->getLevelMenuToGroupBottomSpaceY() + size.height / 2;
        const float fullHigh = area.getMaxY() - config->getLevelMenuToGroupTopSpaceY() - size.height / 2;
        const float y = entry->getPosition().y;
        // The box is fully visible at offsets from fullLow - y to fullHigh - y, and the list can
        // reach 0 to lastOffset; the two ranges must share a value. With fullLow 120, fullHigh 395
        // and y 300, the range -180 to 95 is cut to 0 to 95, so the level can be reached.
        EXPECT_LE(std::max(0.0f, fullLow - y), std::min(lastOffset, fullHigh - y));
    }
    // A plank's boards (its lower half: the layout centres it on the row's bottom edge) touch no box.
    for (const MenuEntry* plank : planks()) {
        const mw::Size size = plank->getContentSize();
        // The height stops 0.01 short of the plank's centre line, because the row's boxes stand on
        // that line and a shared edge is not meant to count as an overlap.
        const mw::Rect boards(plank->getPosition().x - size.width / 2, plank->getPosition().y - size.height / 2,
                              size.width, size.height / 2 - 0.01f);
        EXPECT_GE(boards.getMinX(), 0.0f);
        EXPECT_LE(boards.getMaxX(), 320.0f);
        for (const mw::Rect& box : boxes) {
            EXPECT_FALSE(boards.intersectsRect(box));
        }
    }

    // Level 30 at the last offset, and level 1 at the first, stand fully inside the area.
    scrollTo(lastOffset);
    const MenuEntry* last = button(30);
    EXPECT_EQ(last->getNormalImage()->getOpacity(), 255);
    EXPECT_TRUE(area.intersectsRect(rectAround(onScreen(last), last->getContentSize())));
    scrollTo(0);
    EXPECT_EQ(button(1)->getNormalImage()->getOpacity(), 255);

    // Buttons beside the list are big enough and stand clear of it and of the screen's edges.
    for (mw::Node* item : {static_cast<mw::Node*>(screen_->getCharacter()),
                           screen_->getBackMenu()->getChildren().at(0).get()}) {
        const mw::Rect r = rectAround(item->getPosition(), item->getContentSize());
        EXPECT_GE(std::min(r.size.width, r.size.height), 44.0f);
        EXPECT_GE(r.getMinX(), 0.0f);
        EXPECT_LE(r.getMaxX(), 320.0f);
        EXPECT_GE(r.getMinY(), 0.0f);
        // The top must not rise above the bottom edge of the list area, so a touch on one of these
        // buttons cannot also lie on an entry.
        EXPECT_LE(r.getMaxY(), area.getMinY());
    }
}

TEST_F(MenuSceneTest, EntriesFadeInTheBandsAndVanishBeyondTheArea)
{
    open("");
    const MenuEntry* entry = button(3);
    const float h = entry->getContentSize().height;
    const float y = entry->getPosition().y;
    struct Case {
        float screenY;
        int opacity;
    };
    // The centre height at which the button's lower edge meets the bottom of the area; the next
    // line gives the same for the upper edge and the top.
    const float low = 70 + h / 2;
    const float high = 440 - h / 2;
    // Opacity grows evenly from 0 at the edge to 255 at the inner end of a band, which is 25
    // points deep below and 20 above. Halfway, at 12.5 or 10 points, 255 / 2 is cut to 127. Half a
    // point beyond either edge the button is invisible.
    for (const Case& c : {Case{low - 0.5f, 0}, Case{high + 0.5f, 0}, Case{low + 12.5f, 127}, Case{high - 10, 127},
                          Case{low + 25, 255}, Case{240, 255}}) {
        SCOPED_TRACE(c.screenY);
        // The offset that brings the button from its place in the list to the wanted height on the
        // screen.
        const float wanted = c.screenY - y;
        if (wanted < 0) {
            continue;  // the list cannot be lowered below offset 0
        }
        scrollTo(wanted);
        EXPECT_EQ(entry->getNormalImage()->getOpacity(), c.opacity);
    }
}

TEST_F(MenuSceneTest, ListStopsAtItsOffsetsAndTheCharacterVanishesAtTheEnd)
{
    open("");
    // A drag downwards cannot lower the list below 0.
    down(mw::Vec2(160, 200));
    // Five steps of 10 points with a tick after each, so the list has a chance to move before the
    // finger is lifted. The 60 ticks afterwards would show any coasting below 0.
    for (int i = 1; i <= 5; ++i) {
        move(mw::Vec2(160, 200 - 10.0f * i));
        ticks(1);
    }
    up(mw::Vec2(160, 150));
    ticks(60);
    EXPECT_EQ(offset(), 0.0f);
    EXPECT_EQ(screen_->getCharacter()->getOpacity(), 255);

    // Holding the character pushes the list up 2 points per tick, up to 535.
    down(character());
    ticks(1);
    EXPECT_FLOAT_EQ(offset(), 2.0f);
    ticks(10);
    EXPECT_FLOAT_EQ(offset(), 22.0f);
    move(character() + mw::Vec2(0, 30));  // a drag that starts on the character does not scroll
    ticks(1);
    EXPECT_FLOAT_EQ(offset(), 24.0f);
    EXPECT_FALSE(screen_->isMoved());
    // Another 300 ticks at 2 points would lead from 24 to 624, so the list must be held at its
    // last offset of 535.
    ticks(300);
    EXPECT_EQ(offset(), 535.0f);
    EXPECT_EQ(screen_->getCharacter()->getOpacity(), 0);
    // The character is invisible by now, but the finger is still down at its place. Lifting it
    // must leave neither movement nor velocity behind.
    up(character());
    ticks(2);
    EXPECT_EQ(offset(), 535.0f);
    EXPECT_FLOAT_EQ(screen_->getVelocity().y, 0.0f);

    // Away from the end it shows again.
    down(mw::Vec2(160, 300));
    // A short drag downwards is enough to leave the last offset, and with that the character comes
    // back.
    move(mw::Vec2(160, 290));
    ticks(1);
    up(mw::Vec2(160, 290));
    EXPECT_LT(offset(), 535.0f);
    EXPECT_EQ(screen_->getCharacter()->getOpacity(), 255);
}

TEST_F(MenuSceneTest, ReleasedListCoastsAndSlowsByATenthPerTick)
{
    open("");
    down(mw::Vec2(160, 200));
    move(mw::Vec2(160, 230));  // limited to 15 points per tick
    EXPECT_FLOAT_EQ(screen_->getVelocity().y, 15.0f);
    up(mw::Vec2(160, 230));
    ticks(1);
    // The first tick moves the list by the full velocity and the slowing comes after it, so the
    // second step is 15 × 0.9 = 13.5.
    EXPECT_FLOAT_EQ(offset(), 15.0f);
    ticks(1);
    EXPECT_FLOAT_EQ(offset(), 15.0f + 13.5f);
    ticks(60);
    EXPECT_FLOAT_EQ(screen_->getVelocity().y, 0.0f);
    EXPECT_FALSE(screen_->isScrolling());
    // Without a lower limit the steps would add up to 15 / (1 - 0.9) = 150. Stopping below half a
    // point leaves out the tail after about 33 steps, so the list rests near 145, just inside the
    // tolerance.
    EXPECT_NEAR(offset(), 150.0f, 5.0f);  // 15 × (1 + 0.9 + 0.81 + …) until below half a point a tick
}

TEST_F(MenuSceneTest, HoldAfterATapPushesSteadily)
{
    open("");
    tap(mw::Vec2(160, 260));  // between the rows: nothing is hit, nothing coasts
    ticks(2);
    down(character());
    ticks(60);
    // Sixty ticks at 2 points each, the same rate as without a tap beforehand.
    EXPECT_FLOAT_EQ(offset(), 120.0f);
    up(character());
}

TEST_F(MenuSceneTest, TapOnAnOpenLevelFadesThroughWhiteToItsPlayScreen)
{
    open("");
    const mw::Vec2 at = onScreen(button(2));
    down(at);
    move(at + mw::Vec2(0, 0.3f));  // a last step of at most 0.3 points is still a tap
    up(at + mw::Vec2(0, 0.3f));
    // No tick is run before this, since the release itself hands the fade to the director.
    ASSERT_NE(fadingTo<KBLPlayScene>(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<mw::TransitionFade*>(director->getNextScene())->getDuration(), 0.5f);
}

TEST_F(MenuSceneTest, DragReleasedOnALevelDoesNotStartIt)
{
    open("");
    const mw::Vec2 at = onScreen(button(2));
    down(at - mw::Vec2(0, 20));
    // The finger ends on the button, but its last step is 0.5 points, more than the 0.3 a tap
    // allows, so the release counts as the end of a drag.
    move(at - mw::Vec2(0, 0.5f));
    move(at);
    up(at);
    EXPECT_EQ(director->getNextScene(), nullptr);
}

TEST_F(MenuSceneTest, FadedOutButtonIsNotStarted)
{
    open("");
    // Level 1 raised until its centre is past the top of the area: invisible, though its
    // lower edge still reaches into the area.
    const MenuEntry* first = button(1);
    // This offset puts the centre exactly on the top edge of the area, at 440.
    scrollTo(440 - first->getPosition().y);
    ASSERT_EQ(first->getNormalImage()->getOpacity(), 0);
    // Ten points below the centre. A button is at least 44 points high, so the touch is still on
    // it and inside the area; only its opacity can keep the level from starting.
    tap(mw::Vec2(first->getPosition().x, 430));
    EXPECT_EQ(director->getNextScene(), nullptr);
}

TEST_F(MenuSceneTest, PadlockShowsTheMessageBoxWithThirteenUntilATouch)
{
    open("");
    // Level 6 is the first one locked in this save.
    tap(onScreen(button(6)));
    EXPECT_EQ(director->getNextScene(), nullptr);
    MessageBoxSceen* box = screen_->getMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isRunning());
    EXPECT_EQ(box->getNumber()->getNo(), 13);
    EXPECT_EQ(box->getNumber()->getStyle(), kImageNoPopup);
    EXPECT_EQ(box->getBackground()->getPosition(), ResourceItems::visibleCentre());
    EXPECT_EQ(box->getDelegate(), nullptr);

    // While it is up the screen leaves every touch to it: this one closes it and opens nothing.
    ticks(5);
    tap(onScreen(button(1)));
    EXPECT_EQ(director->getNextScene(), nullptr);
    EXPECT_TRUE(box->isClosing());
    // Closing takes some ticks. Afterwards the box no longer runs, but the screen keeps it for the
    // next padlock.
    ticks(20);
    EXPECT_FALSE(box->isRunning());

    // Built once, shown again.
    tap(onScreen(button(7)));
    // The same pointer shows that the second padlock, level 7, did not create another box.
    EXPECT_EQ(screen_->getMessageBox(), box);
    EXPECT_TRUE(box->isRunning());
}

TEST_F(MenuSceneTest, BackButtonAndBackKeyFadeToTheHomeScreen)
{
    open("");
    const mw::Node* back = screen_->getBackMenu()->getChildren().at(0).get();
    tap(back->getPosition());
    ASSERT_NE(fadingTo<KBLMainScene>(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<mw::TransitionFade*>(director->getNextScene())->getDuration(), 0.5f);

    // A newly opened screen for the key, so that it is tested apart from the button's fade.
    open("");
    director->handleBackKey();
    EXPECT_NE(fadingTo<KBLMainScene>(), nullptr);
}

TEST_F(MenuSceneTest, EnteringClearsTheTutorialTrialFlag)
{
    // Set before the screen opens, because it is entering the level select that has to clear it.
    states()->setIsCompleteTrial(true);
    open("");
    EXPECT_FALSE(states()->getIsCompleteTrial());
}

} // namespace
