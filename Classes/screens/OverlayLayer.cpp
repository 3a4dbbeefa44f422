#include "screens/OverlayLayer.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Menu.h"

#include "promo/RecommendLayer.h"
#include "screens/ScreenHelper.h"

bool OverlayLayer::initWithServices(const ScreenServices& services)
{
    services_ = services;
    return mw::Layer::init();
}

void OverlayLayer::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool OverlayLayer::onTouchBegan(mw::Touch* touch)
{
    mw::Menu* menu = getMenu();
    if (menu != nullptr && menu->onTouchBegan(touch)) {
        menu->onTouchEnded(touch);
    }
    // This overlay swallows every touch: the banner on it is handed its taps.
    RecommendLayer::passTouch(touch);
    return true;
}

void OverlayLayer::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    RecommendLayer::showOn(this);
}

void OverlayLayer::onExit()
{
    RecommendLayer::takeOff();
    mw::Layer::onExit();
}
