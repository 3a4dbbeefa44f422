#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include "promo/RecommendInfo.h"
#include "promo/RecommendInfoDelegate.h"
#include "promo/RecommendLayerDelegate.h"
#include "promo/PromotionSettings.h"

namespace mw {
class Texture2D;
}

/// The cross-promotion banner: the small picture of one of the maker's other
/// apps in the window's top-left corner; a tap on it opens the app's store
/// page through the host.
///
/// One banner is shared by the screens that show it: each adds it when it
/// comes on the stage and removes it when it leaves. It owns the feed
/// (`RecommendInfo`), keeps the feed's apps that are not this game, not
/// installed and of this game's category (all of them when none is), and picks
/// another app whose pictures were not refused at random (the settings' seeded
/// stream) each time a screen
/// asks for it and every 20 seconds on the stage. Invisible until its first
/// picture is shown. The banner, its feed and the quit dialog work with the
/// one `PromotionSettings` value the app gives `setSettings`.
class RecommendLayer : public mw::Layer, public RecommendInfoDelegate {
public:
    static constexpr float kTickSeconds = 20.0f;

    /// The promotion settings from now on; a banner built before keeps the
    /// ones it was built with until it is purged. Set by the app when it is
    /// made and when its feed address or ID change.
    static void setSettings(PromotionSettings settings);
    /// The settings the next banner (and the quit dialog) works with.
    static const PromotionSettings& settings();

    /// The shared banner, built on the first call; every later call first picks
    /// a new current app. Not retained for the caller.
    static RecommendLayer* sharedRecommendLayer();
    /// Lets go of the shared banner (the game's shutdown and tests); running
    /// transfers are aborted first.
    static void purgeSharedRecommendLayer();
    /// The shared banner if it has been built, without picking an app.
    static RecommendLayer* existingRecommendLayer();
    /// Moves the shared banner (picking a new app) onto parent at z-order z.
    static void showOn(mw::Node* parent, int z = 0);
    /// Takes the shared banner off whatever shows it (without clean-up).
    static void takeOff();
    /// Hands a touch-down to the shared banner while it is shown, for screens
    /// that claim every touch before the banner's own handler could see it.
    static void passTouch(mw::Touch* touch);

    /// Picks the current app among those whose pictures were not refused in
    /// this run, and makes sure its pictures are on disk; asks for the feed
    /// again while there is no such app.
    void getCurAppInfo();
    /// Loads the current app's small picture (asynchronously) when it is on disk.
    void loadRecommendImage();
    /// Shows texture (null: the file was no image; nothing changes).
    void loadCallBack(mw::Texture2D* texture);

    void recommendInfoCheckSucess(mw::Ref* sender) override;
    void recommendInfoRequestSucess(mw::Dictionary* info) override;

    virtual mw::Array* getAppList() const { return appList_.get(); }
    virtual void setAppList(mw::Array* list) { appList_ = list; }
    virtual RecommendLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(RecommendLayerDelegate* delegate) { delegate_ = delegate; }
    virtual bool getisloadFinished() const { return loadFinished_; }
    virtual void setisloadFinished(bool finished) { loadFinished_ = finished; }
    virtual mw::Node* getTarget() const { return target_.get(); }
    virtual void setTarget(mw::Node* target) { target_ = target; }

    /// The app being promoted (a feed app dictionary), or null.
    mw::Dictionary* getCurAppDict() const { return curApp_.get(); }
    RecommendInfo* getRecommendInfo() const { return info_.get(); }
    mw::Sprite* getBannerSprite() const { return banner_.get(); }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    /// Opens the current app's page when the touch is on the picture; never claims the touch.
    bool onTouchBegan(mw::Touch* touch) override;

private:
    RecommendLayer() = default;
    bool init() override;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void tick(float dt);
    /// The banner's size on the screen, points.
    mw::Size bannerSize() const;
    /// The apps kept for ownType (see the class comment), skipping the game's own entry.
    mw::Array* filterApps(mw::Array* apps, const std::string& ownType, const mw::Ref* self) const;

    mw::RefPtr<mw::Sprite> banner_;
    mw::RefPtr<RecommendInfo> info_;
    int tickCount_ = 0;
    mw::RefPtr<mw::Dictionary> curApp_;
    mw::RefPtr<mw::Array> appList_;
    RecommendLayerDelegate* delegate_ = nullptr;
    bool loadFinished_ = false;
    mw::RefPtr<mw::Node> target_;
};
