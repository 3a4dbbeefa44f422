/*
 * Builds the level list from the stored star record, scrolls and fades it, and turns taps into
 * scene changes. The touch handlers only record intent in velocity_, scrolling_, holdingCharacter_
 * and moved_; the scheduled tick reads that state, moves listLayer_ and sets each entry's opacity.
 * Taps go back out through the two menus to playLevelGame and menuItemBack. The list is built once
 * in init, whereas the character, the back menu, the tick and the slide belong to onEnter, so
 * touches and ticks find them ready.
 */
#include "screens/KBLMenuScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/GameStates.h"
#include "screens/KBLMainScene.h"
#include "screens/KBLPlayScene.h"
#include "promo/RecommendLayer.h"
#include "playfield/Level.h"
#include "screens/MenuEntry.h"
#include "screens/MessageBoxSceen.h"
#include "saves/NumberArray.h"
#include "assets/ResourceItems.h"
#include "screens/ScreenHelper.h"

namespace {

// The key under which onEnter schedules the tick, so that onExit can remove exactly that callback,
// which captures this.
constexpr const char* kTickKey = "menu_tick";
// Speeds are counted in points per tick, so this period also sets the real pace: kHoldSpeed of 2
// gives about 120 points a second at 60 ticks.
constexpr float kTickSeconds = 1.0f / 60.0f;

mw::RepeatForever* characterAnimation()
{
    mw::Animation* animation =
        ResourceItems::animation({"menu_btn_bimble_01", "menu_btn_bimble_02"}, KBLMenuScene::kCharacterFrameSeconds);
    // With fewer than two frames there is nothing to alternate; the caller gets null and leaves
    // the character as a still image.
    if (animation->getFrames().size() < 2) {
        return nullptr;
    }
    return mw::RepeatForever::create(mw::Animate::create(animation));
}

} // namespace

mw::Scene* KBLMenuScene::scene(const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    // If the layer cannot be built the scene is still returned, only empty, so callers can pass it
    // straight to a transition.
    if (KBLMenuScene* layer = create(services)) {
        scene->addChild(layer);
    }
    return scene;
}

KBLMenuScene* KBLMenuScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<KBLMenuScene>(services);
}

// Defined here, where the types that the header only forward-declares are complete for the RefPtr
// members to release.
KBLMenuScene::~KBLMenuScene() = default;

bool KBLMenuScene::init(const ScreenServices& services)
{
    if (!mw::Layer::init()) {
        return false;
    }
    // Must come before initImageItems, because building the list reads services_.config.
    services_ = services;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("menuItems.plist");
    // The back button's atlas; the home screen loads it too, but this screen
    // must not depend on having been reached from there.
    ResourceItems::loadCommonItems();
    initImageItems();
    return true;
}

void KBLMenuScene::initImageItems()
{
    const mw::Vec2 centre = ResourceItems::visibleCentre();
    ResourceItems::addSprite(this, "menu_bg", centre, 0);
    ResourceItems::addSprite(this, "menu_level_bg", centre, 0);
    listLayer_ = mw::Layer::create();
    addChild(listLayer_.get());
    // Parks the list one visible width to the right; onEnter slides it back by the same width.
    listLayer_->setPosition(mw::Director::getInstance()->getVisibleSize().width, 0);
    MW_LOGD("MenuScene:add images");
    initLevelItems();
}

void KBLMenuScene::initLevelItems()
{
    levelCount_ = services_.config->getCurrentTotalLevelCount();
    NumberArray* stars = DataHelper::loadLevelStarCount();
    const int starSlots = services_.config->getOneLevelStarTotalCount();
    // i indexes the star record from 0 while level numbers start at 1. With 10 levels a plank
    // follows number 5 but not number 10, which is the last, so entries_ holds 11 items.
    for (int i = 0; i < levelCount_; ++i) {
        const int number = i + 1;
        const bool last = number == levelCount_;
        // The screen asks the same rule the play screen's next buttons ask.
        const bool locked =
            DataHelper::loadLevelLockInfoWithLeveNo(number, stars, services_.config->getLevelProgressRules());
        Level* level = Level::create(number, locked, !last);
        if (MenuEntry* button = MenuEntry::create(kEntryLevel, level, stars->intWithIndex(static_cast<std::size_t>(i)),
                                                  starSlots, [this](mw::Ref* sender) { playLevelGame(sender); })) {
            entries_.emplace_back(button);
        }
        if (!last && number % kLevelsPerPlank == 0) {
            if (MenuEntry* plank = MenuEntry::create(kEntryPlank, nullptr, 0, 0)) {
                entries_.emplace_back(plank);
                // Planks go straight onto the list layer, beneath the level menu at z-order 1;
                // buttons are added to the menu later, in layoutEntries.
                listLayer_->addChild(plank);
            }
        }
    }
    // The menu has to exist before layoutEntries, which adds the buttons to it.
    levelMenu_ = mw::Menu::create();
    layoutEntries();
    // Keeping the menu at the origin makes button positions equal to list-layer positions, the
    // same space the planks use; fadeEntries relies on this for both kinds of entry.
    levelMenu_->setPosition(0, 0);
    listLayer_->addChild(levelMenu_.get(), 1);
}

// Walks the entries from the top edge of the list area downwards, carrying a cursor whose meaning
// changes: a top edge before a group, the centre of the last button inside a row, and a lower edge
// after the third button of the second row. An entry's slot comes from its index in entries_, so
// the order of that vector decides the layout.
void KBLMenuScene::layoutEntries()
{
    const Config* c = services_.config.get();
    const float left = kListArea.origin.x;
    const int perGroup = c->gettheOneAreaLevelCount();
    mw::Vec2 cursor(left, kListArea.getMaxY());
    for (std::size_t j = 0; j < entries_.size(); ++j) {
        MenuEntry* entry = entries_[j].get();
        const float w = entry->getContentSize().width;
        const float h = entry->getContentSize().height;
        mw::Vec2 at;
        // The slot is the 1-based index modulo the group size. With a group size of 6, indices 0
        // to 4 give cases 1 to 5, index 5 gives 0 and lands on the plank, and index 6 starts the
        // next group at case 1.
        switch (static_cast<int>(j + 1) % perGroup) {
        case 1:
            at = mw::Vec2(left + c->getLevelMenuLeftWidthMariginOne() + w / 2,
                          cursor.y - (h / 2 + c->getLevelMenuToGroupTopSpaceY()));
            cursor = at;
            break;
        case 2:
            at = mw::Vec2(cursor.x + c->getLevelMenuToMenuSpacesXOne() + w, cursor.y);
            cursor = at;
            break;
        case 3:
            // The cursor still holds the first row's centre, so going down a full height plus the
            // margin leaves exactly the margin between the rows.
            at = mw::Vec2(left + c->getLevelMenuLeftWidthMariginTwo() + w / 2,
                          cursor.y - (h + c->getLevelMenuToMenuHeightMarigin()));
            cursor = at;
            break;
        case 4:
            at = mw::Vec2(cursor.x + w + c->getLevelMenuToMenuSpacesXTwo(), cursor.y);
            cursor = at;
            break;
        case 5:
            at = mw::Vec2(cursor.x + w + c->getLevelMenuToMenuSpacesXTwo(), cursor.y);
            // Drops the cursor from the row's centre to its lower edge, which is where the plank
            // is centred.
            cursor = mw::Vec2(at.x, at.y - h / 2);
            break;
        default: // the plank, across the middle of the screen
            at = mw::Vec2(mw::Director::getInstance()->getWinSize().width / 2, cursor.y);
            // Moves on to the plank's lower edge, which serves as the next group's top edge.
            cursor.y -= h / 2;
            break;
        }
        entry->setPosition(at);
        if (entry->getType() == kEntryLevel) {
            levelMenu_->addChild(entry);
        }
    }
}

void KBLMenuScene::initMenuItems()
{
    // onEnter can run more than once for the same screen; the character marks that the items
    // already exist.
    if (character_) {
        return;
    }
    character_ = ResourceItems::addSprite(this, "menu_btn_bimble_01", ResourceItems::position("menu_item_bimble"), 0);
    if (mw::RepeatForever* animation = characterAnimation()) {
        character_->runAction(animation);
    }
    const mw::Vec2 at = character_->getPosition();
    const mw::Size size = character_->getContentSize();
    // Starts at the image's lower left corner and grows only right and up. A 60 by 80 image
    // centred at (100, 100) gives x 70 to 140 and y 60 to 150.
    characterRect_ = mw::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width + kCharacterReach,
                              size.height + kCharacterReach);
    backMenu_ = mw::Menu::createWithItems({ResourceItems::item("common_btn_back_normal", "common_btn_back_selected",
                                                               "menu_btn_back",
                                                               [this](mw::Ref* sender) { menuItemBack(sender); })});
    backMenu_->setPosition(0, 0);
    addChild(backMenu_.get());
}

void KBLMenuScene::onEnter()
{
    mw::Layer::onEnter();
    initMenuItems();
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kTickKey);
    const float width = mw::Director::getInstance()->getVisibleSize().width;
    // Only x is reset, so every entry replays the slide while the scroll offset in y is kept.
    listLayer_->setPosition(width, listLayer_->getPosition().y);
    listLayer_->runAction(mw::MoveBy::create(kSlideSeconds, mw::Vec2(-width, 0)));
    services_.states->setIsCompleteTrial(false);
    services_.host->trackerView("menuScene");
}

void KBLMenuScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    RecommendLayer::showOn(this);
}

void KBLMenuScene::onExit()
{
    unschedule(kTickKey);
    RecommendLayer::takeOff();
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    mw::Layer::onExit();
}

void KBLMenuScene::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KBLMenuScene::onTouchBegan(mw::Touch* touch)
{
    lastTouchPoint_ = touch->getLocation();
    MW_LOGD("menuscene touch:1 down at %f,%f", lastTouchPoint_.x, lastTouchPoint_.y);
    // Refusing the touch here leaves it to the message box, and the list cannot move behind it.
    if (isMessageBoxShown()) {
        return false;
    }
    currentTouch_ = touch;
    // A touch counts as a tap until a move proves otherwise.
    moved_ = false;
    // This screen claims every touch before the banner could see it.
    RecommendLayer::passTouch(touch);
    if (characterRect_.containsPoint(convertTouchToNodeSpace(touch))) {
        velocity_ = mw::Vec2(0, kHoldSpeed);
        holdingCharacter_ = true;
    } else {
        scrolling_ = true;
    }
    return true;
}

void KBLMenuScene::onTouchMoved(mw::Touch* touch)
{
    currentTouch_ = touch;
    if (holdingCharacter_) {
        moved_ = false;
        return;
    }
    const mw::Vec2 location = touch->getLocation();
    const float dy = location.y - lastTouchPoint_.y;
    // Only vertical movement counts. A jump of 40 points is cut to 15, and since the last point
    // still advances to the finger, the other 25 are not made up later.
    velocity_ = mw::Vec2(0, std::clamp(dy, -kMaxStep, kMaxStep));
    lastTouchPoint_ = location;
    MW_LOGD("delta.y:%f", dy);
    moved_ = std::fabs(dy) > kTapTolerance;
}

void KBLMenuScene::onTouchEnded(mw::Touch* touch)
{
    // Releases of a finger other than the tracked one change nothing.
    if (touch != currentTouch_.get()) {
        return;
    }
    MW_LOGD("menuscene touch:2 up, moved %d", moved_ ? 1 : 0);
    currentTouch_ = nullptr;
    // Nothing is left to coast: a later push on the character must not decay as if it were.
    if (velocity_.y == 0) {
        scrolling_ = false;
    }
    if (holdingCharacter_) {
        holdingCharacter_ = false;
        moved_ = false;
        // Letting go of the character is never a tap, even if a button lies under the finger. The
        // push speed is left for scroll to clear.
        return;
    }
    if (!moved_) {
        MW_LOGD("menuscene touch:3 tap");
        tapMenu(levelMenu_.get(), touch);
        tapMenu(backMenu_.get(), touch);
    }
}

void KBLMenuScene::onTouchCancelled(mw::Touch* touch)
{
    // Ends a hold or drag as a release does, but hands no tap to the menus; a list already moving
    // may still coast.
    if (touch != currentTouch_.get()) {
        return;
    }
    currentTouch_ = nullptr;
    holdingCharacter_ = false;
    if (velocity_.y == 0) {
        scrolling_ = false;
    }
}

void KBLMenuScene::tapMenu(mw::Menu* menu, mw::Touch* touch)
{
    // The release is sent only if the menu accepted the press, so a tap beside its items does
    // nothing.
    if (menu != nullptr && menu->onTouchBegan(touch)) {
        menu->onTouchEnded(touch);
    }
}

void KBLMenuScene::tick(float)
{
    // Fades use the offset from before this tick's scroll step, and they run even when the list is
    // still, so the tick after the last movement brings them up to date.
    fadeEntries();
    scroll();
}

void KBLMenuScene::fadeEntries()
{
    const Config* c = services_.config.get();
    const float offset = listLayer_->getPosition().y;
    const float bottom = kListArea.origin.y;
    const float top = kListArea.getMaxY();
    for (const mw::RefPtr<MenuEntry>& entry : entries_) {
        const float y = entry->getPosition().y + offset;
        const float half = entry->getContentSize().height / 2;
        const float low = bottom + half;
        const float high = top - half;
        // Each band is as wide as the configured space, measured inwards from where the entry just
        // fits. With a top space of 40 and a half height of 20, the area's top at 440 gives high
        // 420 and topBand 380, so y 400 yields 20 / 40 * 255, cut to 127. A space of 0 leaves no y
        // inside the band, so there is no division by zero.
        const float topBand = top - c->getLevelMenuToGroupTopSpaceY() - half;
        const float bottomBand = bottom + c->getLevelMenuToGroupBottomSpaceY() + half;
        float opacity = 255.0f;
        if (y < low || y > high) {
            opacity = 0.0f;
        } else if (y > topBand && y < high) {
            opacity = (high - y) / (high - topBand) * 255.0f;
        } else if (y > low && y < bottomBand) {
            opacity = (y - low) / (bottomBand - low) * 255.0f;
        }
        entry->setAllOpacity(static_cast<std::uint8_t>(static_cast<int>(opacity)));
    }
}

void KBLMenuScene::scroll()
{
    // Returning early also keeps the character's last opacity, so it stays hidden while the list
    // rests at its end.
    if (velocity_.y == 0) {
        return;
    }
    mw::Vec2 p = listLayer_->getPosition();
    p.y += velocity_.y;
    // Reached when the character was released: this tick's step is already in p, so the list makes
    // one last push and then stops.
    if (!holdingCharacter_ && !scrolling_) {
        velocity_ = mw::Vec2();
    }
    if (velocity_.y != 0 && scrolling_) {
        // The step is applied before it shrinks: a drag of 15 moves 15, then 13.5, then 12.15,
        // until the speed falls below kStopSpeed and both speed and flag are cleared.
        velocity_ = velocity_ - velocity_ / 10.0f;
        if (std::fabs(velocity_.y) < kStopSpeed) {
            velocity_ = mw::Vec2();
            scrolling_ = false;
        }
    }
    const Config* c = services_.config.get();
    p.y = std::max(p.y, c->getLevelMenuTopPosition());
    // Strictly greater, so the character disappears when a step would pass the end, not on landing
    // exactly there; a later step back from the end shows it again.
    const bool atEnd = p.y > c->getLevelMenuBottomPosition();
    if (atEnd) {
        p.y = c->getLevelMenuBottomPosition();
    }
    if (character_) {
        character_->setOpacity(atEnd ? 0 : 255);
    }
    listLayer_->setPosition(p);
}

void KBLMenuScene::playLevelGame(mw::Ref* sender)
{
    if (moved_) {
        return;
    }
    MW_LOGD("PlayLeveldebug:1");
    auto* entry = dynamic_cast<MenuEntry*>(sender);
    if (entry == nullptr || entry->getType() != kEntryLevel || entry->getLevel() == nullptr) {
        return;
    }
    // A button faded out beyond the list's edges is not there for the player.
    if (entry->getNormalImage()->getOpacity() == 0) {
        return;
    }
    Level* level = entry->getLevel();
    if (level->getIsLockLevel()) {
        showMessageBox();
        return;
    }
    MW_LOGD("PlayLeveldebug:2");
    MW_LOGD("PlayLevel:%d", level->getLevelNo());
    mw::Director::getInstance()->replaceScene(
        mw::TransitionFade::create(kFadeSeconds, KBLPlayScene::scene(level, services_),
                                                               mw::Color3B::white()));
}

void KBLMenuScene::showMessageBox()
{
    // The box is built on first use and kept. If building fails, the next tap on a locked level
    // tries again.
    if (!messageBox_) {
        messageBox_ = ScreenHelper::lockedLevelBox(services_);
        if (!messageBox_) {
            return;
        }
    }
    // Added only while it has no parent, so repeated taps cannot attach it twice.
    if (messageBox_->getParent() == nullptr) {
        addChild(messageBox_.get(), kMessageBoxZ);
    }
}

bool KBLMenuScene::isMessageBoxShown() const { return messageBox_ && messageBox_->isRunning(); }

void KBLMenuScene::menuItemBack(mw::Ref*)
{
    mw::Director::getInstance()->replaceScene(mw::TransitionFade::create(kFadeSeconds, KBLMainScene::scene(services_)));
}

// menuItemBack ignores its sender, so null will do.
void KBLMenuScene::keyBackClicked() { menuItemBack(nullptr); }
