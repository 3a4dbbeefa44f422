#include "app/GameApp.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/AudioEngine.h"

#include "app/GameHost.h"
#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/GameDataMananger.h"
#include "playfield/Level.h"
#include "playfield/StageSetup.h"
#include "saves/AttemptHistory.h"
#include "saves/GameStates.h"
#include "promo/NetStates.h"
#include "promo/RecommendLayer.h"
#include "screens/KBLPlayScene.h"
#include "screens/SplashScene.h"
#include "assets/Sound.h"

GameApp::GameApp()
{
    netStates_ = NetStates::create();
    gameStates_ = GameStates::create();
    attempts_ = AttemptHistory::create();
    host_ = std::make_shared<GameHost>(gameStates_.get());
    screenSize_ = mw::Size(0.0f, 0.0f);
    appId_ = MARBLEWICK_APP_ID;
    // The save files are loaded when a setting is first read, from the
    // writable folder and host version of that moment, under the host's lock.
    GameDataMananger::setSharedMaker([this] {
        return GameDataMananger::createWithDirectory(mw::FileUtils::getInstance()->getWritablePath(), appId_,
                                                     getCurrentAppVersion(), {getWritableLock(), {}});
    });
    givePromotionSettings();
}

GameApp::~GameApp()
{
    // Running transfers end before the objects they report to.
    RecommendLayer::purgeSharedRecommendLayer();
    RecommendLayer::setSettings({});
    DataHelper::setGameProgress(nullptr, {});
    GameDataMananger::setSharedMaker({});
    config_ = nullptr;
    sound_ = nullptr;
    gameStates_ = nullptr;
    netStates_ = nullptr;
    attempts_ = nullptr;
    host_ = nullptr;
}

GameApp* GameApp::sharedGameApp() { return static_cast<GameApp*>(mw::Application::getInstance()); }

bool GameApp::applicationDidFinishLaunching()
{
    StageSetup::apply();

    config_ = mw::RefPtr<Config>::adopt(new Config());
    // The writable folder is final now (hosts may set it after making the app).
    givePromotionSettings();
    DataHelper::setGameProgress(gameStates_.get(), config_->getLevelProgressRules());
    sound_ = Sound::create(gameStates_.get());
    gameStates_->setPlayCount(gameStates_->getPlayCount() + 1);

    mw::Director* director = mw::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(watchLevel_ >= 0 ? watchScene() : SplashScene::scene(getScreenServices()));
    return true;
}

mw::Scene* GameApp::watchScene() const
{
    // The tutorial's file plays as level 1, as in the game; any other level
    // plays its own file even where level 1 would still pick the tutorial's.
    constexpr int kTutorialLevelNo = 1;
    const int total = config_->getCurrentTotalLevelCount();
    const int levelNo = std::max(watchLevel_, kTutorialLevelNo);
    Level* level = Level::create(levelNo, false, watchLevel_ > 0 && levelNo < total);
    level->setLevelFileOverride(mw::formatString("%d.txt", watchLevel_));
    MW_LOGI("watch: level %d from %s", levelNo, level->getLevelFileOverride().c_str());
    return KBLPlayScene::watchScene(level, endWatchOnPanel_, getScreenServices());
}

ScreenServices GameApp::getScreenServices() const
{
    ScreenServices services;
    services.config = config_;
    services.states = gameStates_;
    services.sound = sound_;
    services.attempts = attempts_;
    services.host = host_;
    return services;
}

void GameApp::applicationDidEnterBackground()
{
    mw::Director* director = mw::Director::getInstance();
    director->pause();
    MW_LOGD("applicationDidEnterBackground 1: director paused");
    director->stopAnimation();
    MW_LOGD("applicationDidEnterBackground 2: animation stopped");
    if (sound_) {
        sound_->stopSoundBackground();
    }
    MW_LOGD("applicationDidEnterBackground 3: background sound stopped");
    if (gameStates_->getGameState() == GAME_PLAYING) {
        gameStates_->setGameState(GAME_PAUSED);
    }
    MW_LOGD("applicationDidEnterBackground 4: game state %d", static_cast<int>(gameStates_->getGameState()));
    director->getAudioEngine()->pauseBackgroundMusic();
    MW_LOGD("applicationDidEnterBackground 5: music paused");
}

void GameApp::applicationWillEnterForeground()
{
    mw::Director* director = mw::Director::getInstance();
    director->resume();
    MW_LOGD("applicationWillEnterForeground 1: director resumed");
    director->startAnimation();
    MW_LOGD("applicationWillEnterForeground 2: animation started");
    const auto musicWanted = [this] { return gameStates_->getIsPlayingMusics() && gameStates_->getIsMusics(); };
    if (musicWanted()) {
        director->getAudioEngine()->resumeBackgroundMusic();
    }
    MW_LOGD("applicationWillEnterForeground 3: music %s", musicWanted() ? "resumed" : "left paused");
    if (sound_) {
        if (musicWanted()) {
            sound_->resumeSoundBackground();
        } else {
            sound_->stopSoundBackground();
        }
    }
    MW_LOGD("applicationWillEnterForeground 4: background sound %s", musicWanted() ? "resumed" : "stopped");
}

void GameApp::pauseForInterruption()
{
    mw::Director* director = mw::Director::getInstance();
    director->pause();
    director->stopAnimation();
}

void GameApp::applicationWillResignActive()
{
    pauseForInterruption();
    if (sound_) {
        sound_->stopSoundBackground();
        sound_->stopAllEffect();
    }
    if (gameStates_->getGameState() == GAME_PLAYING) {
        gameStates_->setGameState(GAME_PAUSED);
    }
}

void GameApp::applicationDidBecomeActive()
{
    mw::Director* director = mw::Director::getInstance();
    director->resume();
    director->startAnimation();
    if (!sound_) {
        return;
    }
    if (gameStates_->getIsPlayingMusics() && gameStates_->getIsMusics()) {
        sound_->resumeSoundBackground();
    } else {
        sound_->stopSoundBackground();
    }
}

void GameApp::setAppID(const std::string& appId)
{
    appId_ = appId;
    givePromotionSettings();
}

void GameApp::setRecommendFeedURL(const std::string& url)
{
    feedUrl_ = url;
    givePromotionSettings();
}

void GameApp::givePromotionSettings()
{
    PromotionSettings settings;
    settings.appID = appId_;
    settings.feedURL = feedUrl_;
    settings.pictureFolder = getAppImageSavePath()->getString();
    settings.isOnline = [this] { return netStates_->getisInternetConnected(); };
    settings.openURL = [this](const std::string& url) { openURL(mw::String::create(url)); };
    settings.isInstalled = [this](const std::string& key) {
        return checkInstalledApplication(mw::String::create(key));
    };
    // Drawn when a banner needs one, after launch has made the config.
    settings.random = [this](int lo, int hi) { return config_ ? config_->getRandomNumber(lo, hi) : lo; };
    RecommendLayer::setSettings(std::move(settings));
}

void GameApp::showAdView(bool show) { host_->showAdView(show); }

void GameApp::setAdPos(int position) { host_->setAdPos(position); }

void GameApp::showInterAd() { host_->showInterAd(); }

void GameApp::contactUs() { host_->contactUs(); }

void GameApp::playShakeEffect(float, float) { host_->playShakeEffect(); }

std::string GameApp::getCurrentAppVersion() { return host_->getCurrentAppVersion(); }

void GameApp::openURL(const mw::String* url)
{
    if (url) {
        host_->openURL(url->getString());
    }
}

void GameApp::openMoreGame() { host_->openMoreGame(); }

void GameApp::openRateUS() { host_->openRateUS(); }

mw::String* GameApp::getAppImageSavePath() const
{
    return mw::String::create(mw::FileUtils::getInstance()->getWritablePath());
}

bool GameApp::checkInstalledApplication(const mw::String*) const { return false; }

void GameApp::trackerView(const mw::String* screenName) const
{
    if (screenName) {
        host_->trackerView(screenName->getString());
    }
}

void GameApp::setAutoLockScreenEnable(bool) const {}

mw::Application* createGameApplication() { return new GameApp(); }

mw::Application* createGameApplication(const std::string& feedUrl)
{
    GameApp* app = new GameApp();
    app->setRecommendFeedURL(feedUrl);
    return app;
}

mw::Application* createGameApplication(const std::string& feedUrl, int watchLevel, bool endWatchOnPanel)
{
    GameApp* app = static_cast<GameApp*>(createGameApplication(feedUrl));
    app->setWatchLevel(watchLevel, endWatchOnPanel);
    return app;
}
