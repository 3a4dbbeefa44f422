#include "screens/KBLMainScene.h"

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "app/GameApp.h"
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

GameApp* app() { return GameApp::sharedGameApp(); }
GameStates* states() { return app()->getGameStates(); }

void playHomeMusic()
{
    if (Sound* sound = app()->getSound()) {
        sound->playBackground();
    }
}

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

mw::Scene* KBLMainScene::scene()
{
    mw::Scene* scene = mw::Scene::create();
    if (KBLMainScene* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

KBLMainScene* KBLMainScene::create() { return mw::createAutoreleased<KBLMainScene>(); }

bool KBLMainScene::init()
{
    if (!mw::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    if (states()->getIsMusics()) {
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
    showSetting(vibrationItem_.get(), states()->getIsVibrate());
    showSetting(voiceItem_.get(), states()->getIsMusics());
}

void KBLMainScene::offerRatePrompt()
{
    const int plays = states()->getPlayCount();
    const int every = app()->getConfig()->getRATINGCOUNT();
    if (every <= 0 || plays <= 0 || plays % every != 0 || states()->getIsRateus() || states()->getisShowedRateUs()) {
        return;
    }
    if (KBLRateScene* prompt = KBLRateScene::create()) {
        addChild(prompt, kRatePromptZ);
    }
}

void KBLMainScene::onEnter()
{
    mw::Layer::onEnter();
    states()->setCurrentScene(MAIN_SCENE);
    MW_LOGD("KBLMainScene:setCurrentScene is MAIN_SCENE");
    mainMenu_->setEnabled(true);
    setTouchEnabled(true);
    schedule([this](float dt) { tick(dt); }, 1.0f / 60.0f, kTickKey);
}

void KBLMainScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    app()->showAdView(true);
    app()->setAdPos(0);
    RecommendLayer::showOn(this, kBannerZ);
    app()->trackerView(mw::String::create("mainScene"));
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
    const float speed = static_cast<float>(app()->getConfig()->getRandomNumber(1, 1));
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
    ResourceItems::playClick();
    app()->showInterAd();
    ScreenHelper::showLevelSelect();
}

void KBLMainScene::btnMorePressed(mw::Ref*)
{
    ResourceItems::playClick();
    app()->openMoreGame();
}

void KBLMainScene::btnHelpPressed(mw::Ref*)
{
    ResourceItems::playClick();
    mw::Director::getInstance()->replaceScene(mw::TransitionFade::create(kFadeSeconds, KBLHelpScene::scene()));
}

void KBLMainScene::btnSettingPressed(mw::Ref*)
{
    app()->showAdView(true);
    app()->setAdPos(0);
    ResourceItems::playClick();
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
    ResourceItems::playClick();
    Sound* sound = app()->getSound();
    if (states()->getIsMusics()) {
        showSetting(voiceItem_.get(), false);
        states()->setIsMusics(false);
        states()->setIsSounds(false);
        if (sound != nullptr) {
            sound->stopSoundBackground();
        }
    } else {
        showSetting(voiceItem_.get(), true);
        states()->setIsMusics(true);
        states()->setIsSounds(true);
        playHomeMusic();
    }
}

void KBLMainScene::btnVibratioPressed(mw::Ref*)
{
    ResourceItems::playClick();
    const bool on = !states()->getIsVibrate();
    showSetting(vibrationItem_.get(), on);
    states()->setIsVibrate(on);
}

void KBLMainScene::keyBackClicked()
{
    if (states()->getCurrentScene() != MAIN_SCENE) {
        MW_LOGD("mainscene: not quit");
        return;
    }
    stopAllActions();
    ResourceItems::playClick();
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
