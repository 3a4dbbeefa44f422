#include "screens/KBLRateScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "saves/GameStates.h"
#include "screens/ScreenHelper.h"
#include "assets/ResourceItems.h"

namespace {
constexpr const char* kAtlas = "ratePageItems.plist";
}

KBLRateScene* KBLRateScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<KBLRateScene>(services);
}

KBLRateScene::~KBLRateScene() { mw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas); }

bool KBLRateScene::init(const ScreenServices& services)
{
    if (!mw::Layer::init()) {
        return false;
    }
    services_ = services;
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    const mw::Vec2 centre = ResourceItems::visibleCentre();
    mask_ = ResourceItems::addSprite(this, "common_bg_mask", centre, 0);
    panel_ = ResourceItems::addSprite(this, "rate_page_bg", centre, 0);
    menu_ = mw::Menu::createWithItems({
        ResourceItems::item("common_btn_ok_normal", "common_btn_ok_selected", "rate_page_btn_ok",
                            [this](mw::Ref* sender) { btnOkPressed(sender); }),
        ResourceItems::item("common_btn_cancel_normal", "common_btn_cancel_selected", "rate_page_btn_cancel",
                            [this](mw::Ref* sender) { btnCancelPressed(sender); }),
    });
    menu_->setPosition(0, 0);
    // The prompt stands over the home screen's buttons: its own are asked first.
    menu_->setHandlerPriority(mw::Menu::kDefaultHandlerPriority - 1);
    addChild(menu_.get());
    services_.states->setisShowedRateUs(true);
    return true;
}

void KBLRateScene::btnOkPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.states->setIsRateus(true);
    services_.host->openRateUS();
    transitionLayerRemoveParent();
}

void KBLRateScene::btnCancelPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    transitionLayerRemoveParent();
}

void KBLRateScene::transitionLayerRemoveParent()
{
    // A second press while fading would start a second removal.
    if (fading_) {
        return;
    }
    fading_ = true;
    menu_->setEnabled(false);
    // The panel's fade ends the prompt; the dimmer and the menu fade alongside.
    mw::Node* lead = panel_ ? static_cast<mw::Node*>(panel_.get()) : menu_.get();
    lead->runAction(
        mw::Sequence::create({mw::FadeOut::create(kFadeSeconds), mw::CallFunc::create([this]() { actionCallback(); })}));
    for (mw::Node* other : {static_cast<mw::Node*>(mask_.get()), static_cast<mw::Node*>(menu_.get())}) {
        if (other != nullptr && other != lead) {
            other->runAction(mw::FadeOut::create(kFadeSeconds));
        }
    }
}

void KBLRateScene::actionCallback() { removeFromParentAndCleanup(true); }
