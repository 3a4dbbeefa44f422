#include "screens/KBLPlayScene.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"

#include "scenery/BackgroundScene.h"
#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/GameStates.h"
#include "screens/KBLCompleteScene.h"
#include "screens/KBLHelpScene.h"
#include "screens/KBLPauseScene.h"
#include "promo/RecommendLayer.h"
#include "playfield/Level.h"
#include "playfield/HintGuide.h"
#include "playfield/LevelScene.h"
#include "playfield/LevelSolution.h"
#include "playfield/SolutionWatch.h"
#include "screens/MessageBoxSceen.h"
#include "screens/PlayHudLayout.h"
#include "assets/ResourceItems.h"
#include "screens/ScreenHelper.h"
#include "assets/Sound.h"

namespace {

constexpr const char* kTickKey = "play_scene_tick";

} // namespace

mw::Scene* KBLPlayScene::scene(Level* level, const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    if (KBLPlayScene* screen = create(level, services)) {
        scene->addChild(screen);
    }
    return scene;
}

KBLPlayScene* KBLPlayScene::create(Level* level, const ScreenServices& services)
{
    return mw::createAutoreleased<KBLPlayScene>(level, services);
}

mw::Scene* KBLPlayScene::watchScene(Level* level, bool endOnPanel, const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    if (KBLPlayScene* screen = mw::createAutoreleased<KBLPlayScene>(level, services, true, endOnPanel)) {
        scene->addChild(screen);
    }
    return scene;
}

KBLPlayScene::~KBLPlayScene() = default;

bool KBLPlayScene::initWithLevel(Level* level)
{
    if (level == nullptr || !mw::Layer::init()) {
        return false;
    }
    if (services_.sound && services_.states->getIsMusics()) {
        services_.sound->stopSoundBackground();
    }
    services_.states->setGameState(GAME_PLAYING);
    level_ = level;
    loadAtlases();
    MW_LOGD("playscenedebug:1");
    initAllItem();
    MW_LOGD("playscenedebug:2");
    initAllMenuItem();
    MW_LOGD("playscenedebug:3");
    return true;
}

void KBLPlayScene::loadAtlases()
{
    // The pieces' atlas. Each scenery loads its own theme's two atlases when
    // it is built: decoding all ten would cost the tap on a level button
    // most of its frame, for two that are shown.
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("playComItem.plist");
}

void KBLPlayScene::initAllItem()
{
    replaceBackground();
    replacePlayLayer();
    playSoundBack(false);
}

void KBLPlayScene::startLevel()
{
    // A new scenery is a new random theme: the music follows it.
    replaceBackground();
    playSoundBack(false);
    replacePlayLayer();
    services_.states->setGameState(GAME_PLAYING);
}

void KBLPlayScene::replaceBackground()
{
    if (backgroundLayer_) {
        removeChild(backgroundLayer_.get(), true);
    }
    backgroundLayer_ = BackgroundScene::create(services_.config.get(), services_.states.get());
    if (backgroundLayer_) {
        addChild(backgroundLayer_.get(), 0);
    }
}

void KBLPlayScene::replacePlayLayer()
{
    if (playLayer_) {
        removeChild(playLayer_.get(), true);
    }
    playLayer_ = LevelScene::create(level_.get(), playfieldServices());
    if (playLayer_) {
        addChild(playLayer_.get(), 0);
        offerHint();
    }
    if (!level_->isPlayable()) {
        refuseLevel();
    }
}

void KBLPlayScene::refuseLevel()
{
    const int levelNo = level_->getLevelNo();
    const std::string file = level_->getLevelFilePath()->getString();
    const Level::LoadError& first = level_->getLoadErrors().front();
    MW_LOGW("play: level %d cannot be played: %s:%d: %s", levelNo, file.c_str(), first.line, first.text.c_str());
    services_.states->setGameState(GAME_PAUSED);
    if (watching_ && endWatchOnPanel_) {
        MW_LOGI("watch: level %d could not be loaded from %s", levelNo, file.c_str());
        mw::Director::getInstance()->end(1);
        return;
    }
    damagedBox_ = ScreenHelper::damagedLevelBox(levelNo);
    if (!damagedBox_) {
        ScreenHelper::showLevelSelect(services_);
        return;
    }
    damagedBox_->setDelegate(this);
    addChild(damagedBox_.get(), kMessageBoxZOrder);
}

PlayfieldServices KBLPlayScene::playfieldServices() const
{
    // The call-backs hold what they call, not this screen: the field may outlive it.
    const std::shared_ptr<ScreenHost> host = services_.host;
    const ScreenServices services = services_;
    return {services_.config, services_.states, services_.sound, [host] { host->playShakeEffect(); },
            [services] { ScreenHelper::showLevelSelect(services); }};
}

void KBLPlayScene::offerHint()
{
    watch_.reset();
    watchTapsSeen_ = 0;
    watchIdleSeconds_ = 0.0f;
    const int levelNo = level_->getLevelNo();
    // The tutorial has guides of its own; only a watch plays it, from its file "0".
    const bool tutorial = playLayer_->getIsTrial();
    if (!watching_ && (tutorial || !services_.attempts || !services_.attempts->wantsHint(levelNo))) {
        return;
    }
    const std::optional<LevelSolution> solution = LevelSolution::load(tutorial ? 0 : levelNo);
    if (!solution) {
        return;
    }
    const int lead = watching_ ? SolutionWatch::kLeadTicks : 0;
    playLayer_->setHintGuide(HintGuide::create(*solution, levelNo, *playLayer_, lead));
    if (watching_) {
        watch_ = std::make_unique<SolutionWatch>(*solution);
    }
}

void KBLPlayScene::initAllMenuItem()
{
    pauseItem_ = ResourceItems::item("play_btn_pause_normal", "play_btn_pause_selected", "play_btn_pause",
                                     ScreenHelper::call(this, &KBLPlayScene::pauseItemPressed));
    retryItem_ = ResourceItems::item("play_btn_retry_normal", "play_btn_retry_selected", "play_btn_retry",
                                     ScreenHelper::call(this, &KBLPlayScene::retryItemPressed));
    nextItem_ = ResourceItems::item("play_btn_next_normal", "play_btn_next_selected", "play_btn_next",
                                    ScreenHelper::call(this, &KBLPlayScene::nextItemPressed));
    helpItem_ = ResourceItems::item("play_btn_help_normal", "play_btn_help_selected", "play_btn_help",
                                    ScreenHelper::call(this, &KBLPlayScene::helpItemPressed));
    // The done button's frame belongs to the tutorial's atlas.
    ResourceItems::loadAtlasFor("demo_complete", "demoItems.plist");
    demoItem_ = ResourceItems::item("demo_complete", "demo_complete", "play_btn_demo_next",
                                    ScreenHelper::call(this, &KBLPlayScene::demoItemPressed));
    demoItem_->setVisible(false);

    hudMenu_ = mw::Menu::createWithItems(
        {pauseItem_.get(), retryItem_.get(), nextItem_.get(), helpItem_.get(), demoItem_.get()});
    hudMenu_->setPosition(0, 0);
    addChild(hudMenu_.get(), kHudZOrder);
    layoutHud();
}

void KBLPlayScene::playSoundBack(bool stop)
{
    Sound* sound = services_.sound.get();
    if (sound == nullptr || !services_.states->getIsSounds()) {
        return;
    }
    if (stop) {
        sound->stopSoundBackground();
    } else if (services_.states->getCurPlayBackSound() == 1) {
        sound->playSoundBackgroundDay();
    } else {
        sound->playSoundBackgroundNight();
    }
}

void KBLPlayScene::onEnter()
{
    mw::Layer::onEnter();
    MW_LOGD("playscenedebug:4");
    showBannerAdvert();
    // The recommendation banner is shown by the overlays, not over the play itself.
    RecommendLayer::takeOff();
    schedule([this](float dt) { tick(dt); }, kTickInterval, kTickKey);
    services_.host->trackerView("playScene");
}

void KBLPlayScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    MW_LOGD("playscenedebug:5");
    showBannerAdvert();
}

void KBLPlayScene::onExit()
{
    unschedule(kTickKey);
    mw::Layer::onExit();
}

void KBLPlayScene::showBannerAdvert()
{
    ScreenHelper::showBanner(services_, ADMOD_POS_BOTTOM);
}

bool KBLPlayScene::isShown(const mw::Node* node) const { return node != nullptr && node->getParent() == this; }

void KBLPlayScene::tick(float dt)
{
    // A level that cannot be played waits for its message box to be closed.
    if (isShown(helpLayer_.get()) || !level_->isPlayable()) {
        return;
    }
    GameStates* gameStates = services_.states.get();
    if (gameStates->getGameState() == GAME_PAUSED && !isShown(messageBox_.get())) {
        // A pause from outside (the application went to the background) opens the pause overlay.
        showPauseLayer();
    }
    if (gameStates->getGameState() == GAME_PLAYING) {
        if (playLayer_) {
            if (watch_) {
                watch_->tick(*playLayer_);
            }
            playLayer_->update(dt);
        }
        playAmbient(dt);
        setPlayItemsEnabled(true);
    }
    const GAME_STATE state = gameStates->getGameState();
    if (state != GAME_PLAYING) {
        if (playLayer_ && playLayer_->getIsTrial() && state == GAME_WIN) {
            demoItem_->setVisible(true);
            playSoundBack(true);
            setPlayItemsEnabled(false);
            stopAmbient();
        } else if ((state == GAME_WIN || state == GAME_FAILED) && !completeShown_ &&
                   !(playLayer_ && playLayer_->getIsTrial())) {
            showCompleteLayer();
        }
    }
    endWatch(dt);
    layoutHud();
}

void KBLPlayScene::endWatch(float dt)
{
    if (!watching_ || !endWatchOnPanel_) {
        return;
    }
    const GAME_STATE state = services_.states->getGameState();
    const int levelNo = level_->getLevelNo();
    if (state == GAME_WIN || state == GAME_FAILED) {
        watchPanelSeconds_ += dt;
        if (watchPanelSeconds_ >= kWatchPanelSeconds) {
            const int stars = std::max(level_->getLevelStar(), 0);
            MW_LOGI("watch: level %d %s with %d stars", levelNo, state == GAME_WIN ? "won" : "lost", stars);
            mw::Director::getInstance()->end(state == GAME_WIN && stars == Level::kStartLives ? 0 : 1);
        }
        return;
    }
    // Without an outcome the watch gives up a while after its last tap (or
    // after the start, when it has nothing to tap).
    const std::size_t taps = watch_ ? watch_->getTapsMade() : 0;
    if (taps != watchTapsSeen_) {
        watchTapsSeen_ = taps;
        watchIdleSeconds_ = 0.0f;
    }
    if (watch_ && !watch_->isDone()) {
        return;
    }
    watchIdleSeconds_ += dt;
    if (watchIdleSeconds_ >= kWatchGiveUpSeconds) {
        MW_LOGI("watch: level %d did not end within %.0f s of its last tap: %d barriers and %d cages left", levelNo,
                kWatchGiveUpSeconds, level_->getTotalBarrierCount(), level_->getTotalBimbleCount());
        mw::Director::getInstance()->end(1);
    }
}

template <typename Overlay>
void KBLPlayScene::putUp(mw::RefPtr<Overlay>& overlay, Overlay* (*factory)(const ScreenServices&), int z)
{
    if (!overlay) {
        overlay = factory(services_);
        if (!overlay) {
            return;
        }
        overlay->setDelegate(this);
    }
    if (!isShown(overlay.get())) {
        addChild(overlay.get(), z);
    }
    coverLevel();
}

void KBLPlayScene::showPauseLayer() { putUp(pauseLayer_, &KBLPauseScene::create, kPauseZOrder); }

void KBLPlayScene::showCompleteLayer()
{
    if (services_.attempts) {
        const bool won = services_.states->getGameState() == GAME_WIN;
        services_.attempts->recordFinish(level_->getLevelNo(), won ? level_->getLevelStar() : 0);
    }
    completeLayer_ = nullptr;
    completeLayer_ = KBLCompleteScene::create(level_.get(), services_);
    if (completeLayer_) {
        completeLayer_->setDelegate(this);
        addChild(completeLayer_.get(), kCompleteZOrder);
    }
    completeShown_ = true;
    playSoundBack(true);
    stopAmbient();
}

void KBLPlayScene::playAmbient(float dt)
{
    Sound* sound = services_.sound.get();
    const GAME_STATE state = services_.states->getGameState();
    if (sound == nullptr || !services_.states->getIsSounds() || state == GAME_WIN || state == GAME_FAILED) {
        return;
    }
    if (ambientTimer_ > 0.0f) {
        ambientTimer_ -= dt;
        return;
    }
    ambientTimer_ = static_cast<float>(services_.config->getRandomNumber(1, 10));
    if (services_.states->getCurPlayAnimalSound() == 1) {
        sound->stopSoundBird();
        sound->playSoundBird();
    } else {
        sound->stopSoundNightBug();
        sound->playSoundNightBug();
    }
}

void KBLPlayScene::stopAmbient()
{
    Sound* sound = services_.sound.get();
    if (sound == nullptr) {
        return;
    }
    if (services_.states->getCurPlayAnimalSound() == 1) {
        sound->stopSoundBird();
    } else {
        sound->stopSoundNightBug();
    }
}

void KBLPlayScene::setPlayItemsEnabled(bool enabled)
{
    retryItem_->setEnabled(enabled);
    pauseItem_->setEnabled(enabled);
    helpItem_->setEnabled(enabled);
}

void KBLPlayScene::layoutHud()
{
    const int levelNo = playLayer_ ? playLayer_->getLevel()->getLevelNo() : level_->getLevelNo();
    const bool tutorial = levelNo == 1 && playLayer_ && playLayer_->getIsTrial();
    const bool last = levelNo == services_.config->getCurrentTotalLevelCount();
    const std::pair<mw::MenuItem*, const char*> items[] = {{pauseItem_.get(), "play_btn_pause_normal"},
                                                           {retryItem_.get(), "play_btn_retry_normal"},
                                                           {nextItem_.get(), "play_btn_next_normal"},
                                                           {helpItem_.get(), "play_btn_help_normal"}};
    for (const auto& [item, key] : items) {
        item->setVisible(false);
        for (const PlayHudLayout::Button& button : PlayHudLayout::visibleButtons(tutorial, last)) {
            if (button.normalKey == key) {
                item->setVisible(true);
                item->setPosition(ResourceItems::position(button.positionKey));
            }
        }
    }
}

void KBLPlayScene::coverLevel()
{
    hudMenu_->setEnabled(false);
    if (playLayer_) {
        playLayer_->setTouchEnabled(false);
    }
    playSoundBack(true);
}

void KBLPlayScene::uncoverLevel()
{
    playSoundBack(false);
    hudMenu_->setEnabled(true);
    if (playLayer_) {
        playLayer_->setTouchEnabled(true);
    }
}

void KBLPlayScene::pauseItemPressed(mw::Ref*)
{
    ScreenHelper::playSoundsClick(services_);
    services_.states->setGameState(GAME_PAUSED);
    showPauseLayer();
}

void KBLPlayScene::retryItemPressed(mw::Ref*)
{
    ScreenHelper::playSoundsClick(services_);
    if (services_.attempts && playLayer_ && !playLayer_->getIsTrial()) {
        services_.attempts->recordRestart(level_->getLevelNo());
    }
    startLevel();
}

void KBLPlayScene::nextItemPressed(mw::Ref*)
{
    ScreenHelper::playSoundsClick(services_);
    if (!level_->getIsHaveNextLevel()) {
        return;
    }
    const int next = level_->getLevelNo() + 1;
    if (DataHelper::loadLevelLockInfoWithLeveNo(next)) {
        if (!messageBox_) {
            messageBox_ = ScreenHelper::lockedLevelBox(services_);
            if (messageBox_) {
                messageBox_->setDelegate(this);
            }
        }
        if (messageBox_ && !isShown(messageBox_.get())) {
            addChild(messageBox_.get(), kMessageBoxZOrder);
        }
        services_.states->setGameState(GAME_PAUSED);
        return;
    }
    level_ = Level::create(next, false, next < services_.config->getCurrentTotalLevelCount());
    startLevel();
}

void KBLPlayScene::helpItemPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.states->setHelpIsPlay(true);
    services_.states->setGameState(GAME_PAUSED);
    putUp(helpLayer_, &KBLHelpScene::create, kHelpZOrder);
}

void KBLPlayScene::demoItemPressed(mw::Ref*)
{
    ScreenHelper::playSoundsClick(services_);
    if (level_->getIsHaveNextLevel()) {
        startLevel();
    }
    demoItem_->setVisible(false);
}

void KBLPlayScene::KBLPauseSceneDissmissed(mw::Ref*)
{
    uncoverLevel();
    services_.states->setGameState(GAME_PLAYING);
    showBannerAdvert();
}

void KBLPlayScene::KBLHelpSceneDissmissed(mw::Ref*)
{
    services_.states->setHelpIsPlay(false);
    services_.states->setGameState(GAME_PLAYING);
    helpLayer_ = nullptr;
    uncoverLevel();
    showBannerAdvert();
}

void KBLPlayScene::KBLCompleteSceneDissmissed(mw::Ref*)
{
    startLevel();
    completeShown_ = false;
    reopenHud();
}

void KBLPlayScene::KBLCompleteSceneNextLevel(mw::Ref*)
{
    services_.states->setGameState(GAME_PLAYING);
    completeShown_ = false;
    nextItemPressed(nullptr);
    reopenHud();
}

void KBLPlayScene::reopenHud()
{
    hudMenu_->setEnabled(true);
    retryItem_->setEnabled(true);
    pauseItem_->setEnabled(true);
    showBannerAdvert();
}

void KBLPlayScene::MessageBoxSceenDissmissed(mw::Ref* sender)
{
    if (sender != nullptr && sender == damagedBox_.get()) {
        ScreenHelper::showLevelSelect(services_);
        return;
    }
    services_.states->setGameState(GAME_PLAYING);
}
