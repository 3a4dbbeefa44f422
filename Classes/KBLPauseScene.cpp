/*
 * Shows the pause overlay with its menu, resume button and three setting switches. init loads the
 * images, builds mask, panel and menu, and then sets the switches from the saved settings. onEnter
 * fades these nodes in; the resume button and the back key fade them out, after which
 * dissmisPauseLayer tells the delegate and removes the layer. While on stage the layer claims
 * every touch it is offered and passes it to its own menu.
 */
#include "KBLPauseScene.h"

#include "engine/actions/FadeIn.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "GameApp.h"
#include "GameStates.h"
#include "ResourceItems.h"
#include "ScreenHelper.h"

namespace {
constexpr const char* kAtlas = "pauseWinLose.plist";
}

KBLPauseScene* KBLPauseScene::create() { return mw::createAutoreleased<KBLPauseScene>(); }

// The counterpart of the load in init.
KBLPauseScene::~KBLPauseScene() { mw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas); }

bool KBLPauseScene::init()
{
    if (!mw::Layer::init()) {
        return false;
    }
    // Frames are loaded before initItemImage and initMenuItems, which ask for images by name.
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    ScreenHelper::loadCommonItems();
    initItemImage();
    initMenuItems();
    GameStates* states = ScreenHelper::states();
    // Must follow initMenuItems: showToggle uses the item without a null check.
    showToggle(vibrationItem_.get(), states->getIsVibrate());
    showToggle(soundItem_.get(), states->getIsMusics());
    showToggle(bimbleSoundItem_.get(), states->getIsBimbleSound());
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void KBLPauseScene::initItemImage()
{
    const mw::Vec2 centre = ResourceItems::visibleCentre();
    mask_ = ScreenHelper::frameSprite("common_bg_mask", centre);
    addChild(mask_.get());
    panel_ = ScreenHelper::frameSprite("pause_bg", centre);
    addChild(panel_.get());
}

void KBLPauseScene::initMenuItems()
{
    using Handler = void (KBLPauseScene::*)(mw::Ref*);
    // Turns a member function into a menu callback. The callback holds a plain this, so it may run
    // only while the layer is alive.
    auto action = [this](Handler handler) { return [this, handler](mw::Ref* sender) { (this->*handler)(sender); }; };
    menuItem_ = ScreenHelper::frameItem("common_btn_menu_normal", "common_btn_menu_selected", "pause_page_btn_menu",
                                        action(&KBLPauseScene::btnMenuItemPressed));
    resumeItem_ = ScreenHelper::frameItem("common_btn_go_normal", "common_btn_go_selected", "pause_page_btn_replay",
                                          action(&KBLPauseScene::btnReplayItemPressed));
    vibrationItem_ = ScreenHelper::frameItem("common_btn_vibration_normal", "common_btn_vibration_off",
                                             "pause_page_btn_vibration", action(&KBLPauseScene::btnVibrationItemPressed));
    soundItem_ = ScreenHelper::frameItem("common_btn_sound_normal", "common_btn_sound_off", "pause_page_btn_sound",
                                         action(&KBLPauseScene::btnMusicItemPressed));
    bimbleSoundItem_ = ScreenHelper::frameItem("common_btn_bimblesound_normal", "common_btn_bimblesound_off",
                                               "pause_page_btn_bimble_sound",
                                               action(&KBLPauseScene::btnBimbleSoundItemPressed));
    menu_ = mw::Menu::createWithItems(
        {menuItem_.get(), resumeItem_.get(), vibrationItem_.get(), soundItem_.get(), bimbleSoundItem_.get()});
    // With the menu at the origin, the positions of its items count from the corner of the layer
    // and not from a centred menu.
    menu_->setPosition(0, 0);
    addChild(menu_.get(), kMenuZOrder);
}

// The switches are built with their "off" picture as the selected image, so "on" maps to
// unselected and "off" to selected.
void KBLPauseScene::showToggle(mw::MenuItem* item, bool on)
{
    if (on) {
        item->unselected();
    } else {
        item->selected();
    }
}

void KBLPauseScene::enterFadeLayer()
{
    for (mw::Node* node : {static_cast<mw::Node*>(mask_.get()), static_cast<mw::Node*>(panel_.get()),
                           static_cast<mw::Node*>(menu_.get())}) {
        // Ends a fade that may still be running, so that two actions do not both drive the
        // opacity; the new fade then starts from 0.
        node->stopAllActions();
        node->setOpacity(0);
        node->runAction(mw::FadeIn::create(kFadeSeconds));
    }
}

// Passes dissmisPauseLayer as the step to run after the fade, so the delegate is not told before
// then.
void KBLPauseScene::transitionLayerRemoveParent()
{
    ScreenHelper::fadeOutThen(kFadeSeconds, mask_.get(), {panel_.get(), menu_.get()}, [this] { dissmisPauseLayer(); });
}

void KBLPauseScene::dissmisPauseLayer()
{
    // The parent may hold the last reference but one: keep this alive to the end.
    mw::RefPtr<KBLPauseScene> self(this);
    // The delegate is optional. It is told first, while the layer is still attached to its parent.
    if (delegate_ != nullptr) {
        delegate_->KBLPauseSceneDissmissed(this);
    }
    removeFromParentAndCleanup(false);
}

// Leaves for the level select directly, without the fade and without telling the delegate.
void KBLPauseScene::btnMenuItemPressed(mw::Ref*)
{
    ResourceItems::playClick();
    ScreenHelper::showLevelSelect();
}

// Resumes play despite its name: it only closes the overlay and restarts nothing here.
void KBLPauseScene::btnReplayItemPressed(mw::Ref*)
{
    ResourceItems::playClick();
    transitionLayerRemoveParent();
}

// Flips the stored value, not the picture, so the switch follows the saved setting even if the two
// differ.
void KBLPauseScene::btnVibrationItemPressed(mw::Ref*)
{
    GameStates* states = ScreenHelper::states();
    ResourceItems::playClick();
    const bool on = !states->getIsVibrate();
    showToggle(vibrationItem_.get(), on);
    states->setIsVibrate(on);
}

// One switch drives two settings. With sounds off and music on, on becomes false and both are
// stored as false; the next press stores true for both. After a press the two are equal.
void KBLPauseScene::btnMusicItemPressed(mw::Ref*)
{
    GameStates* states = ScreenHelper::states();
    ResourceItems::playClick();
    // Either setting on counts as on: the switch turns both off, or both on.
    const bool on = !(states->getIsSounds() || states->getIsMusics());
    showToggle(soundItem_.get(), on);
    states->setIsSounds(on);
    states->setIsMusics(on);
}

void KBLPauseScene::btnBimbleSoundItemPressed(mw::Ref*)
{
    GameStates* states = ScreenHelper::states();
    ResourceItems::playClick();
    const bool on = !states->getIsBimbleSound();
    showToggle(bimbleSoundItem_.get(), on);
    states->setIsBimbleSound(on);
}

void KBLPauseScene::onEnter()
{
    mw::Layer::onEnter();
    // Runs each time the layer enters the stage, so the overlay fades in again if it is reused.
    enterFadeLayer();
}

void KBLPauseScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    // The advert moves to the top while the overlay is up; onExit moves it back to the bottom and
    // keeps it shown.
    GameApp::sharedGameApp()->showAdView(true);
    GameApp::sharedGameApp()->setAdPos(ADMOD_POS_TOP);
}

void KBLPauseScene::onExit()
{
    GameApp::sharedGameApp()->showAdView(true);
    GameApp::sharedGameApp()->setAdPos(ADMOD_POS_BOTTOM);
    mw::Layer::onExit();
}

void KBLPauseScene::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KBLPauseScene::onTouchBegan(mw::Touch* touch)
{
    ScreenHelper::pressMenu(menu_.get(), touch);
    // True also for a touch that hits no button, so the layer claims it.
    return true;
}

// The back key acts as the resume button; the null sender is fine because the handler ignores it.
void KBLPauseScene::keyBackClicked() { btnReplayItemPressed(nullptr); }
