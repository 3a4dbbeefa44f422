#include "screens/KBLPauseScene.h"

#include "engine/actions/FadeIn.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "saves/GameStates.h"
#include "assets/ResourceItems.h"
#include "screens/ScreenHelper.h"

namespace {
constexpr const char* kAtlas = "pauseWinLose.plist";
}

KBLPauseScene* KBLPauseScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<KBLPauseScene>(services);
}

KBLPauseScene::~KBLPauseScene() { mw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas); }

bool KBLPauseScene::init(const ScreenServices& services)
{
    if (!initWithServices(services)) {
        return false;
    }
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    ResourceItems::loadCommonItems();
    initItemImage();
    initMenuItems();
    GameStates* states = services_.states.get();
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
    mask_ = ResourceItems::addSprite(this, "common_bg_mask", centre, 0);
    panel_ = ResourceItems::addSprite(this, "pause_bg", centre, 0);
}

void KBLPauseScene::initMenuItems()
{
    menuItem_ = ResourceItems::item("common_btn_menu_normal", "common_btn_menu_selected", "pause_page_btn_menu",
                                    ScreenHelper::call(this, &KBLPauseScene::btnMenuItemPressed));
    resumeItem_ = ResourceItems::item("common_btn_go_normal", "common_btn_go_selected", "pause_page_btn_replay",
                                      ScreenHelper::call(this, &KBLPauseScene::btnReplayItemPressed));
    vibrationItem_ = ResourceItems::item("common_btn_vibration_normal", "common_btn_vibration_off",
                                         "pause_page_btn_vibration",
                                         ScreenHelper::call(this, &KBLPauseScene::btnVibrationItemPressed));
    soundItem_ = ResourceItems::item("common_btn_sound_normal", "common_btn_sound_off", "pause_page_btn_sound",
                                     ScreenHelper::call(this, &KBLPauseScene::btnMusicItemPressed));
    bimbleSoundItem_ = ResourceItems::item("common_btn_bimblesound_normal", "common_btn_bimblesound_off",
                                           "pause_page_btn_bimble_sound",
                                           ScreenHelper::call(this, &KBLPauseScene::btnBimbleSoundItemPressed));
    menu_ = mw::Menu::createWithItems(
        {menuItem_.get(), resumeItem_.get(), vibrationItem_.get(), soundItem_.get(), bimbleSoundItem_.get()});
    menu_->setPosition(0, 0);
    addChild(menu_.get(), kMenuZOrder);
}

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
        node->stopAllActions();
        node->setOpacity(0);
        node->runAction(mw::FadeIn::create(kFadeSeconds));
    }
}

void KBLPauseScene::transitionLayerRemoveParent()
{
    ScreenHelper::fadeOutThen(kFadeSeconds, mask_.get(), {panel_.get(), menu_.get()}, [this] { dissmisPauseLayer(); });
}

void KBLPauseScene::dissmisPauseLayer()
{
    // The parent may hold the last reference but one: keep this alive to the end.
    mw::RefPtr<KBLPauseScene> self(this);
    if (delegate_ != nullptr) {
        delegate_->KBLPauseSceneDissmissed(this);
    }
    removeFromParentAndCleanup(false);
}

void KBLPauseScene::btnMenuItemPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    ScreenHelper::showLevelSelect(services_);
}

void KBLPauseScene::btnReplayItemPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    transitionLayerRemoveParent();
}

void KBLPauseScene::toggle(mw::MenuItem* item, bool (GameStates::*getter)(), void (GameStates::*setter)(bool))
{
    GameStates* states = services_.states.get();
    ScreenHelper::playClick(services_);
    const bool on = !(states->*getter)();
    showToggle(item, on);
    (states->*setter)(on);
}

void KBLPauseScene::btnVibrationItemPressed(mw::Ref*)
{
    toggle(vibrationItem_.get(), &GameStates::getIsVibrate, &GameStates::setIsVibrate);
}

void KBLPauseScene::btnMusicItemPressed(mw::Ref*)
{
    GameStates* states = services_.states.get();
    ScreenHelper::playClick(services_);
    // Either setting on counts as on: the switch turns both off, or both on.
    const bool on = !(states->getIsSounds() || states->getIsMusics());
    showToggle(soundItem_.get(), on);
    states->setIsSounds(on);
    states->setIsMusics(on);
}

void KBLPauseScene::btnBimbleSoundItemPressed(mw::Ref*)
{
    toggle(bimbleSoundItem_.get(), &GameStates::getIsBimbleSound, &GameStates::setIsBimbleSound);
}

void KBLPauseScene::onEnter()
{
    OverlayLayer::onEnter();
    enterFadeLayer();
}

void KBLPauseScene::onExit()
{
    ScreenHelper::showBanner(services_, ADMOD_POS_BOTTOM);
    OverlayLayer::onExit();
}

void KBLPauseScene::keyBackClicked() { btnReplayItemPressed(nullptr); }
