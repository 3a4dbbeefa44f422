#include "screens/KBLMainScene.h"

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "saves/GameStates.h"
#include "screens/KBLHelpScene.h"
#include "screens/ScreenHelper.h"
#include "screens/KBLRateScene.h"
#include "promo/QuitLayer.h"
#include "promo/RecommendLayer.h"
#include "assets/ResourceItems.h"
#include "assets/Sound.h"

namespace {

constexpr const char* kTickKey = "home_tick";
constexpr int kDecorationZ = 3;

/// Shows a toggle's selected image while its setting is off.
void showSetting(mw::MenuItemSprite* toggle, bool on)
{
    if (on) {
        toggle->unselected();
    } else {
        toggle->selected();
    }
}

mw::RepeatForever* helpHintAnimation()
{
    mw::Animate* animate = mw::Animate::create(
        ResourceItems::animation({"home_page_item_help1", "home_page_item_help2"}, KBLMainScene::kHelpHintFrameSeconds));
    return mw::RepeatForever::create(mw::Sequence::create({animate, animate->reverse()}));
}

} // namespace

mw::Scene* KBLMainScene::scene(const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    if (KBLMainScene* layer = create(services)) {
        scene->addChild(layer);
    }
    return scene;
}

KBLMainScene* KBLMainScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<KBLMainScene>(services);
}

bool KBLMainScene::init(const ScreenServices& services)
{
    if (!mw::Layer::init()) {
        return false;
    }
    services_ = services;
    setKeypadEnabled(true);
    if (services_.states->getIsMusics()) {
        playHomeMusic();
    }
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("homePageItems.plist");
    ResourceItems::loadCommonItems();
    initLayerItem();
    MW_LOGD("mainscene:1");
    initMenuItem();
    MW_LOGD("mainscene:2");
    offerRatePrompt();
    MW_LOGD("mainscene:3");
    return true;
}

void KBLMainScene::initLayerItem()
{
    const mw::Vec2 centre = ResourceItems::visibleCentre();
    MW_LOGD("homepage:%s:", ResourceItems::name("home_page_bg").c_str());
    ResourceItems::addSprite(this, "home_page_bg", centre, 0);
    ResourceItems::addSprite(this, "home_page_bg_mask", centre, 2);
    helpHint_ = ResourceItems::addSprite(this, "home_page_item_help1", ResourceItems::position("home_page_item_help"),
                                         kDecorationZ);
    helpHint_->runAction(helpHintAnimation());
    for (int i = 0; i < kCloudCount; ++i) {
        const std::string n = std::to_string(i + 1);
        const mw::Vec2 start = ResourceItems::position("home_page_cloud_" + n);
        clouds_[i] = ResourceItems::addSprite(this, "home_page_item_cloud_" + n, start, 1);
        cloudPositions_[i] = start;
    }
    ResourceItems::addSprite(this, "home_page_item_blackcloud", ResourceItems::position("home_page_black_cloud"),
                             kDecorationZ);
    panel_ = ResourceItems::addSprite(this, "home_page_item_menu_plante", ResourceItems::position("home_page_plante_hide"),
                                      kDecorationZ);
    mw::Sprite* title = ResourceItems::addSprite(this, "home_page_item_title",
                                                 ResourceItems::position("home_page_game_title"), kDecorationZ);
    title->setScaleX(1.1f);
    ResourceItems::addSprite(this, "home_page_btn_help_bg", ResourceItems::position("home_page_btn_help_bg"),
                             kDecorationZ);
    ResourceItems::addSprite(this, "home_page_btn_options_bg", ResourceItems::position("home_page_btn_options_bg"),
                             kDecorationZ);
}

void KBLMainScene::initMenuItem()
{
    mainMenu_ = mw::Menu::createWithItems({
        ResourceItems::item("home_page_btn_help_normal", "home_page_btn_help_selected", "home_page_btn_help",
                            [this](mw::Ref* sender) { btnHelpPressed(sender); }),
        ResourceItems::item("home_page_btn_more_normal", "home_page_btn_more_selected", "home_page_btn_more",
                            [this](mw::Ref* sender) { btnMorePressed(sender); }),
        ResourceItems::item("home_page_btn_options_normal", "home_page_btn_options_selected", "home_page_btn_options",
                            [this](mw::Ref* sender) { btnSettingPressed(sender); }),
        ResourceItems::item("home_page_btn_play_normal", "home_page_btn_play_selected", "home_page_btn_play",
                            [this](mw::Ref* sender) { btnPlayPressed(sender); }),
    });
    mainMenu_->setPosition(0, 0);
    addChild(mainMenu_.get(), kMenuZ);

    vibrationItem_ = ResourceItems::item("home_page_btn_vibration_normal", "home_page_btn_vibration_selected",
                                         "home_page_plante_btn_vibratio",
                                         [this](mw::Ref* sender) { btnVibratioPressed(sender); });
    voiceItem_ = ResourceItems::item("home_page_btn_voice_normal", "home_page_btn_voice_selected",
                                     "home_page_plante_btn_voice", [this](mw::Ref* sender) { btnVoicePressed(sender); });
    mw::Menu* settings = mw::Menu::createWithItems({vibrationItem_.get(), voiceItem_.get()});
    settings->setPosition(0, 0);
    panel_->addChild(settings);
    showSetting(vibrationItem_.get(), services_.states->getIsVibrate());
    showSetting(voiceItem_.get(), services_.states->getIsMusics());
}

void KBLMainScene::playHomeMusic()
{
    if (services_.sound) {
        services_.sound->playBackground();
    }
}

void KBLMainScene::offerRatePrompt()
{
    const int plays = services_.states->getPlayCount();
    const int every = services_.config->getRATINGCOUNT();
    if (every <= 0 || plays <= 0 || plays % every != 0 || services_.states->getIsRateus() || services_.states->getisShowedRateUs()) {
        return;
    }
    if (KBLRateScene* prompt = KBLRateScene::create(services_)) {
        addChild(prompt, kRatePromptZ);
    }
}

void KBLMainScene::onEnter()
{
    mw::Layer::onEnter();
    services_.states->setCurrentScene(MAIN_SCENE);
    MW_LOGD("KBLMainScene:setCurrentScene is MAIN_SCENE");
    mainMenu_->setEnabled(true);
    setTouchEnabled(true);
    schedule([this](float dt) { tick(dt); }, 1.0f / 60.0f, kTickKey);
}

void KBLMainScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    RecommendLayer::showOn(this, kBannerZ);
    services_.host->trackerView("mainScene");
}

void KBLMainScene::onExit()
{
    unschedule(kTickKey);
    mw::Layer::onExit();
}

void KBLMainScene::tick(float dt) { moveClouds(dt); }

void KBLMainScene::moveClouds(float dt)
{
    const float screenWidth = mw::Director::getInstance()->getWinSize().width;
    const float speed = static_cast<float>(services_.config->getRandomNumber(1, 1));
    for (int i = 0; i < kCloudCount; ++i) {
        // A cloud turns back only once it is wholly off the screen.
        const float halfWidth = clouds_[i]->getContentSize().width * 0.5f;
        if (cloudPositions_[i].x < -halfWidth) {
            cloudVelocities_[i] = mw::Vec2(speed, 0);
        } else if (cloudPositions_[i].x > screenWidth + halfWidth) {
            cloudVelocities_[i] = mw::Vec2(-speed, 0);
        }
    }
    if (stepCountdown_ > 0) {
        stepCountdown_ -= dt;
    }
    if (stepCountdown_ > 0) {
        return;
    }
    stepCountdown_ = stepPeriod_;
    for (int i = 0; i < kCloudCount; ++i) {
        cloudPositions_[i] = cloudPositions_[i] + cloudVelocities_[i];
        clouds_[i]->setPosition(cloudPositions_[i]);
    }
}

void KBLMainScene::btnPlayPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.host->showInterAd();
    ScreenHelper::showLevelSelect(services_);
}

void KBLMainScene::btnMorePressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.host->openMoreGame();
}

void KBLMainScene::btnHelpPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    mw::Director::getInstance()->replaceScene(mw::TransitionFade::create(kFadeSeconds, KBLHelpScene::scene(services_)));
}

void KBLMainScene::btnSettingPressed(mw::Ref*)
{
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    ScreenHelper::playClick(services_);
    panel_->stopAllActions();
    if (!panelOpen_) {
        const mw::Vec2 open = ResourceItems::position("home_page_plante_nomal");
        panel_->runAction(mw::Sequence::create({
            mw::MoveTo::create(0.2f, mw::Vec2(open.x + kPanelSwing, open.y)),
            mw::MoveTo::create(0.2f, mw::Vec2(open.x - kPanelSwing, open.y)),
            mw::MoveTo::create(0.25f, mw::Vec2(open.x + kPanelSwing / 4, open.y)),
            mw::MoveTo::create(0.25f, mw::Vec2(open.x - kPanelSwing / 4, open.y)),
            mw::MoveTo::create(0.3f, open),
        }));
        panelOpen_ = true;
    } else {
        panel_->runAction(mw::MoveTo::create(kPanelCloseSeconds, ResourceItems::position("home_page_plante_hide")));
        panelOpen_ = false;
    }
}

void KBLMainScene::btnVoicePressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    Sound* sound = services_.sound.get();
    if (services_.states->getIsMusics()) {
        showSetting(voiceItem_.get(), false);
        services_.states->setIsMusics(false);
        services_.states->setIsSounds(false);
        if (sound != nullptr) {
            sound->stopSoundBackground();
        }
    } else {
        showSetting(voiceItem_.get(), true);
        services_.states->setIsMusics(true);
        services_.states->setIsSounds(true);
        playHomeMusic();
    }
}

void KBLMainScene::btnVibratioPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    const bool on = !services_.states->getIsVibrate();
    showSetting(vibrationItem_.get(), on);
    services_.states->setIsVibrate(on);
}

void KBLMainScene::keyBackClicked()
{
    if (services_.states->getCurrentScene() != MAIN_SCENE) {
        MW_LOGD("mainscene: not quit");
        return;
    }
    stopAllActions();
    ScreenHelper::playClick(services_);
    if (quitLayer_) {
        quitLayer_->removeFromParentAndCleanup(true);
        quitLayerDidDissmiss(nullptr);
        return;
    }
    quitLayer_ = QuitLayer::create();
    if (!quitLayer_) {
        return;
    }
    quitLayer_->setDelegate(this);
    addChild(quitLayer_.get(), kQuitDialogZ);
    mainMenu_->setEnabled(false);
}

bool KBLMainScene::quitLayerDidDissmiss(QuitLayer*)
{
    mainMenu_->setEnabled(true);
    setTouchEnabled(true);
    quitLayer_ = nullptr;
    return true;
}
