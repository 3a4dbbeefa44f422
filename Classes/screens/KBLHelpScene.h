#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include "screens/KBLHelpSceneDissmissDelegate.h"
#include "screens/ScreenServices.h"

namespace mw {
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
class SpriteFrame;
} // namespace mw
class Level;

/// The three help pages, one full-screen picture each, with back and go buttons
/// to page and a close control standing where the missing one would be (back's
/// place on page 1, go's on page 3).
///
/// From the home screen it is a scene of its own: close (or Back) fades back
/// to the home screen and the close control shows the menu images. Over a level
/// (`GameStates::getHelpIsPlay` set by the play screen) it is an overlay: close
/// removes it from its parent and, as it leaves the stage, it tells its
/// delegate; its close control looks like back on page 1 and go on page 3.
class KBLHelpScene : public mw::Layer {
public:
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 3;
    /// Seconds of the fade back to the home screen.
    static constexpr float kFadeSeconds = 0.5f;

    /// A new scene holding one new help layer (from the home screen) made with
    /// services; autoreleased.
    static mw::Scene* scene(const ScreenServices& services);
    /// A new autoreleased help layer on page 1 made with services; null when building fails.
    static KBLHelpScene* create(const ScreenServices& services);
    /// The play screen to tell when the help leaves it; not retained.
    virtual KBLHelpSceneDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(KBLHelpSceneDissmissDelegate* delegate) { delegate_ = delegate; }

    void btnPreviewPressed(mw::Ref* sender);
    void btnNextPressed(mw::Ref* sender);
    void btnClosePressed(mw::Ref* sender);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// Acts as close while the help screen is the current scene; otherwise nothing.
    void keyBackClicked() override;

    /// The page shown (after the next tick when a button changed it), 1 to 3.
    int getPage() const { return page_; }
    mw::Sprite* getPicture() const { return picture_.get(); }
    mw::MenuItemSprite* getBackItem() const { return backItem_.get(); }
    mw::MenuItemSprite* getGoItem() const { return goItem_.get(); }
    mw::MenuItemSprite* getCloseItem() const { return closeItem_.get(); }

private:
    KBLHelpScene() = default;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void initImageItems();
    void initMenuItems();
    void tick(float dt);
    /// Shows the current page and places the three buttons for it.
    void showPage();
    /// The close control's images over a level: those of the button it stands in for.
    void setCloseImages(const char* normalKey, const char* selectedKey);

    int page_ = kFirstPage;
    bool pageChanged_ = false;
    mw::RefPtr<mw::Sprite> picture_;
    mw::RefPtr<mw::SpriteFrame> pages_[kLastPage];
    mw::RefPtr<mw::MenuItemSprite> backItem_;
    mw::RefPtr<mw::MenuItemSprite> goItem_;
    mw::RefPtr<mw::MenuItemSprite> closeItem_;
    KBLHelpSceneDissmissDelegate* delegate_ = nullptr;
    ScreenServices services_;
};
