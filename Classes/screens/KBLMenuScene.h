#pragma once

#include <climits>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

#include "screens/ScreenServices.h"

namespace mw {
class Menu;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace mw
class Level;
class MenuEntry;
class MessageBoxSceen;

/// The level-select screen: a vertically scrolling list of level buttons,
/// five per group (a row of two above a row of three), each group but the last
/// closed by a plank; a back button; and an animated character beside the list
/// that scrolls the list on its own while a finger holds it.
///
/// An open level's button starts the play screen for it (a 0.5 s fade through
/// white); a locked one shows the locked-level message box with the stars a
/// group needs. The back button and the Back key return to the home screen (a
/// 0.5 s fade). Which levels are locked is `DataHelper`'s rule over the stored
/// star record, read when the screen is built.
///
/// Layout, design points in the screen's space: the list occupies `kListArea`
/// and scrolls by moving its layer up from offset
/// `Config::getLevelMenuTopPosition()` (0) to `getLevelMenuBottomPosition()`
/// (535). Entries fade out over the top and bottom bands of the area
/// (`getLevelMenuToGroupTopSpaceY()` and `getLevelMenuToGroupBottomSpaceY()`
/// points) and are invisible beyond it.
///
/// Touches: the screen's targeted handler (`kTouchPriority`, before every menu)
/// takes every touch, except while the message box is on the stage. A drag
/// moves the list by the finger's last step (at most `kMaxStep`) once per
/// tick; after release the list coasts, slowing by a tenth per tick. A release
/// whose last step was at most `kTapTolerance` is a tap and is handed to the
/// level menu and then the back menu. A finger on the character pushes the
/// list up by `kHoldSpeed` per tick until it is lifted; the character vanishes
/// while the list stands at its last offset.
class KBLMenuScene : public mw::Layer {
public:
    /// The list's area on the screen, design points.
    static constexpr mw::Rect kListArea{50, 70, 220, 370};
    static constexpr int kTouchPriority = INT_MIN;
    /// Seconds of the fades to the play screen and to the home screen, and of the list's slide in.
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kSlideSeconds = 0.5f;
    /// Seconds per frame of the character.
    static constexpr float kCharacterFrameSeconds = 0.2f;
    /// Points per tick the character pushes the list.
    static constexpr float kHoldSpeed = 2.0f;
    /// Largest drag step taken in one tick, points.
    static constexpr float kMaxStep = 15.0f;
    /// A release after a last step of at most this many points is a tap.
    static constexpr float kTapTolerance = 0.3f;
    /// Coasting stops below this speed, points per tick.
    static constexpr float kStopSpeed = 0.5f;
    /// Levels per plank.
    static constexpr int kLevelsPerPlank = 5;
    /// How far the character's touch rectangle reaches past its image to the right and upwards, points.
    static constexpr float kCharacterReach = 10.0f;
    static constexpr int kMessageBoxZ = 10;

    /// A new scene holding one new level-select layer made with services; autoreleased.
    static mw::Scene* scene(const ScreenServices& services);
    /// A new autoreleased level-select layer made with services; null when building fails.
    static KBLMenuScene* create(const ScreenServices& services);

    /// Backgrounds and the list layer (off screen to the right until the
    /// screen comes on the stage), then `initLevelItems`.
    void initImageItems();
    /// Builds the entries (a button per level and a plank after every fifth
    /// level but the last) from the star record and lays them out.
    void initLevelItems();
    /// Builds the character and the back menu (once).
    void initMenuItems();

    /// Call-back of every level button: open levels start the play screen,
    /// locked ones show the message box. Ignored while the finger drags and for
    /// a button faded out of the list.
    void playLevelGame(mw::Ref* sender);
    /// Call-back of the back button and the Back key.
    void menuItemBack(mw::Ref* sender);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(mw::Touch* touch) override;
    void onTouchMoved(mw::Touch* touch) override;
    void onTouchEnded(mw::Touch* touch) override;
    void onTouchCancelled(mw::Touch* touch) override;

    /// Every button and plank in list order.
    const std::vector<mw::RefPtr<MenuEntry>>& getEntries() const { return entries_; }
    /// The layer that scrolls: its y is the list's offset.
    mw::Layer* getListLayer() const { return listLayer_.get(); }
    mw::Menu* getLevelMenu() const { return levelMenu_.get(); }
    mw::Menu* getBackMenu() const { return backMenu_.get(); }
    /// Null until the screen has come on the stage.
    mw::Sprite* getCharacter() const { return character_.get(); }
    const mw::Rect& getCharacterRect() const { return characterRect_; }
    /// Null until a locked level has been tapped.
    MessageBoxSceen* getMessageBox() const { return messageBox_.get(); }
    /// The list's speed, points per tick (only y is used).
    const mw::Vec2& getVelocity() const { return velocity_; }
    bool isScrolling() const { return scrolling_; }
    bool isMoved() const { return moved_; }
    bool isHoldingCharacter() const { return holdingCharacter_; }

private:
    KBLMenuScene() = default;
    ~KBLMenuScene() override;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    /// Places entries by the list layout (see the class comment).
    void layoutEntries();
    /// One tick: entries' fades, then scrolling.
    void tick(float dt);
    void fadeEntries();
    void scroll();
    bool isMessageBoxShown() const;
    void showMessageBox();
    /// Hands a tap to menu as a press and a release.
    static void tapMenu(mw::Menu* menu, mw::Touch* touch);

    mw::RefPtr<mw::Layer> listLayer_;
    int levelCount_ = 0;
    std::vector<mw::RefPtr<MenuEntry>> entries_;
    mw::RefPtr<mw::Menu> levelMenu_;
    mw::RefPtr<mw::Menu> backMenu_;
    mw::RefPtr<mw::Touch> currentTouch_;
    mw::Vec2 velocity_;
    mw::Vec2 lastTouchPoint_;
    mw::Rect characterRect_;
    mw::RefPtr<mw::Sprite> character_;
    bool holdingCharacter_ = false;
    mw::RefPtr<MessageBoxSceen> messageBox_;
    bool scrolling_ = false;
    bool moved_ = false;
    ScreenServices services_;
};
