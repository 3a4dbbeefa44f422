#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

#include "screens/KBLCompleteSceneDissmissDelegate.h"
#include "screens/OverlayLayer.h"
#include "playfield/TimeContrl.h"

namespace mw {
class Menu;
class MenuItem;
class Sprite;
} // namespace mw
class ImageNo;
class Level;
class MessageBoxSceen;

/// The level-complete overlay the play screen puts up (z-order 1) after a win
/// or a loss. The level's star count decides: above 0 the win panel, whose
/// gold stars fly in one by one 0.3 s apart with a chime and a sparkle each,
/// and the result is saved at once (the best count is kept); else the fail
/// panel, saving nothing. Its buttons: menu (level select, after a full-screen
/// advert), retry and next, which fade the overlay out over 0.5 s and tell
/// the delegate. While on the stage it swallows every touch (priority −129)
/// and a button acts on touch-down.
class KBLCompleteScene : public OverlayLayer {
public:
    static constexpr float kStarInterval = 0.3f;  // seconds between gold stars
    static constexpr float kStarFlightSeconds = 0.2f;
    static constexpr float kStarStartScale = 1.5f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFrameSeconds = 0.2f;  // the character's animation
    /// On the last level the menu and retry buttons close up by this (points).
    static constexpr float kLastLevelButtonShift = 30.0f;
    /// Gold stars start this far left and down of their slot (points).
    static constexpr float kStarStartDx = -2.0f;
    static constexpr float kStarStartDy = -3.0f;

    /// An overlay for level (retained) made with services; autoreleased; null
    /// when level is null or the overlay cannot be built.
    static KBLCompleteScene* create(Level* level, const ScreenServices& services);
    /// Drops the overlay's frames ("pauseWinLose") from the frame cache.
    ~KBLCompleteScene() override;

    bool initWithType(Level* level, const ScreenServices& services);
    void initWithImageForWin();
    void initWithImageForFail();
    void initMenuItems();
    /// Flies in the next gold star, unless one is still flying.
    void addStarToComplete();
    /// A sparkle burst at point (design points).
    void initParticleSytem(const mw::Vec2& point);
    /// The chime of the star just put up (first, second, third and later).
    void starSoundCallBack();
    /// A star has landed: the completion jingle.
    void starCallBack();

    void btnMenuPressed(mw::Ref* sender);
    void btnNextPressed(mw::Ref* sender);
    void btnRetryPressed(mw::Ref* sender);
    /// Fade out, then `nextLevelCallBack`.
    void transitionLayerNextLevel();
    /// Fade out, then `dissmissCallback`.
    void transitionLayerRemoveParent();
    /// Tells the delegate's `KBLCompleteSceneNextLevel`, then leaves the parent without clean-up.
    void nextLevelCallBack();
    /// Tells the delegate's `KBLCompleteSceneDissmissed`, then leaves the parent without clean-up.
    void dissmissCallback();

    /// The play screen; not retained.
    virtual KBLCompleteSceneDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(KBLCompleteSceneDissmissDelegate* delegate) { delegate_ = delegate; }

    void onEnter() override;
    void onExit() override;
    /// Presses the menu, as every overlay does; but while the locked-level box
    /// is on the stage it stands aside (claims nothing), so that the box, whose
    /// handler has the same priority and came later, takes the touch and closes.
    bool onTouchBegan(mw::Touch* touch) override;
    /// Back key: the click and the level-select screen (no advert).
    void keyBackClicked() override;

    /// One tick of dt seconds: paces the gold stars.
    void tick(float dt);

    bool isWin() const { return targetStars_ > 0; }
    int getShownStars() const { return shownStars_; }
    const std::vector<mw::RefPtr<mw::Sprite>>& getGoldStars() const { return goldStars_; }
    const std::vector<mw::RefPtr<mw::Sprite>>& getEmptyStars() const { return emptyStars_; }
    mw::Sprite* getPanel() const { return panel_.get(); }
    mw::Sprite* getTitle() const { return title_.get(); }
    mw::Sprite* getCharacter() const { return character_.get(); }
    ImageNo* getLevelNumber() const { return levelNumber_.get(); }
    mw::Menu* getMenu() const override { return menu_.get(); }
    mw::MenuItem* getMenuItem() const { return menuItem_.get(); }
    mw::MenuItem* getRetryItem() const { return retryItem_.get(); }
    mw::MenuItem* getNextItem() const { return nextItem_.get(); }
    MessageBoxSceen* getMessageBox() const { return messageBox_.get(); }
    /// Where gold star k (from 1) lands (design points).
    static mw::Vec2 starSlot(int k);

private:
    KBLCompleteScene() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    bool init(Level* level, const ScreenServices& services) { return initWithType(level, services); }

    /// Mask and panel frame at the centre, the animated character, the title.
    void initPanel(const char* panelKey, const char* characterPrefix, const char* titleKey);
    bool isLastLevel() const;
    void fadeOutThen(void (KBLCompleteScene::*done)());

    KBLCompleteSceneDissmissDelegate* delegate_ = nullptr;
    mw::RefPtr<mw::Sprite> mask_;
    mw::RefPtr<mw::Sprite> panel_;
    mw::RefPtr<mw::Sprite> character_;
    mw::RefPtr<mw::Sprite> title_;
    mw::RefPtr<ImageNo> levelNumber_;
    mw::RefPtr<mw::Menu> menu_;
    mw::RefPtr<mw::MenuItem> menuItem_;
    mw::RefPtr<mw::MenuItem> retryItem_;
    mw::RefPtr<mw::MenuItem> nextItem_;
    mw::RefPtr<MessageBoxSceen> messageBox_;
    int levelNo_ = 0;
    int targetStars_ = 0;
    mw::RefPtr<Level> level_;
    int shownStars_ = 0;
    bool starBusy_ = false;
    TimeContrl starTimer_{kStarInterval};
    std::vector<mw::RefPtr<mw::Sprite>> goldStars_;
    std::vector<mw::RefPtr<mw::Sprite>> emptyStars_;
};
