#pragma once

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Size.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/HostBridge.h"

#include "app/GameApplication.h"
#include "screens/ScreenServices.h"

class GameHost;
class NetStates;

namespace mw {
class Scene;
class String;
} // namespace mw

/// The application object: launch sequence, display scaling, lifecycle, the
/// owner of the process-wide service objects (`Config`, `Sound`, `GameStates`,
/// `NetStates`) and of the `GameHost`, the one object that calls the host's
/// static methods.
///
/// Constructing it creates `NetStates` and `GameStates`, tells the save
/// manager where the shared save files are (folder, app ID, version) and gives
/// the promotion classes their settings, so tests and tools may make one
/// without launching; `Config` and `Sound` come with
/// `applicationDidFinishLaunching`, which also gives `DataHelper` the game's
/// progress, and hands the first screen its `ScreenServices`. Destroying it
/// takes all of that back; screens that outlive it keep what their services hold.
class GameApp : public mw::Application {
public:
    /// The host class whose static methods the bridge calls.
    static constexpr const char* kHostClass = kGameHostClass;

    GameApp();
    ~GameApp() override;

    /// The live application object, or null.
    static GameApp* sharedGameApp();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// A temporary interruption begins (no Android event raises it).
    virtual void applicationWillResignActive();
    /// The interruption ends.
    virtual void applicationDidBecomeActive();
    virtual std::string getAppID() const { return appId_; }
    /// Also hands the promotion classes their new settings.
    virtual void setAppID(const std::string& appId);
    /// Where the promotion feed is fetched from; "" (the default) fetches
    /// nothing. Hosts set the build's feed address or one they were given.
    virtual std::string getRecommendFeedURL() const { return feedUrl_; }
    virtual void setRecommendFeedURL(const std::string& url);
    virtual mw::Size getScreenSize() const { return screenSize_; }
    virtual void setScreenSize(const mw::Size& size) { screenSize_ = size; }
    virtual bool getAddAdMob() const { return addAdMob_; }
    virtual void setAddAdMob(bool value) { addAdMob_ = value; }
    virtual ADMOD_POS_INDEX getisShowAdMobPos() const { return showAdMobPos_; }
    virtual void setisShowAdMobPos(ADMOD_POS_INDEX value) { showAdMobPos_ = value; }

    /// The level to open at launch instead of the splash screen, on a play
    /// screen that plays its stored solution (`KBLPlayScene::watchScene`) and
    /// opens it whatever the locks say: 1 to 30, or 0 for the tutorial's file.
    /// With endOnPanel the game ends a few seconds after the outcome. -1 (the
    /// default) launches as usual.
    void setWatchLevel(int levelNo, bool endOnPanel)
    {
        watchLevel_ = levelNo;
        endWatchOnPanel_ = endOnPanel;
    }

    /// Service objects; config and sound are null before launch.
    Config* getConfig() const { return config_.get(); }
    Sound* getSound() const { return sound_.get(); }
    GameStates* getGameStates() const { return gameStates_.get(); }
    NetStates* getNetStates() const { return netStates_.get(); }
    /// The failed attempts of this run, which the play screens are given.
    AttemptHistory* getAttemptHistory() const { return attempts_.get(); }
    /// What the screens are given: the service objects above and the host;
    /// config and sound are null before launch.
    ScreenServices getScreenServices() const;

    /// Shows (true) the banner advert.
    void showAdView(bool show);
    /// Moves the banner advert: 0 or 1.
    void setAdPos(int position);
    /// Asks for a full-screen advert.
    void showInterAd();
    void contactUs();
    /// Shakes the device when vibration is on; both values are ignored.
    void playShakeEffect(float strength, float duration);
    /// The application's version text from the host; "1.0" when it has none.
    std::string getCurrentAppVersion();
    /// Asks the host to open url.
    void openURL(const mw::String* url);
    /// Opens the maker's more-games page.
    void openMoreGame();
    /// Opens this game's store page.
    void openRateUS();
    /// The writable directory, ending with "/"; autoreleased.
    mw::String* getAppImageSavePath() const;
    /// Always false on this platform.
    bool checkInstalledApplication(const mw::String* packageName) const;
    /// Screen view tracking; does nothing on this platform.
    void trackerView(const mw::String* screenName) const;
    /// Screen auto-lock; does nothing on this platform.
    void setAutoLockScreenEnable(bool enable) const;

private:
    void pauseForInterruption();
    /// Gives the promotion classes this app's ID, feed, picture folder and services.
    void givePromotionSettings();
    /// The play screen of the level set with `setWatchLevel`.
    mw::Scene* watchScene() const;

    mw::RefPtr<Config> config_;
    mw::RefPtr<Sound> sound_;
    mw::RefPtr<GameStates> gameStates_;
    mw::RefPtr<NetStates> netStates_;
    mw::RefPtr<AttemptHistory> attempts_;
    std::shared_ptr<GameHost> host_;
    int watchLevel_ = -1;
    bool endWatchOnPanel_ = false;
    std::string appId_;
    mw::Size screenSize_;
    bool addAdMob_ = false;
    std::string feedUrl_;
    ADMOD_POS_INDEX showAdMobPos_ = ADMOD_POS_NONE;
};
