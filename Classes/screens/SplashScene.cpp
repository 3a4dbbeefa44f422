#include "screens/SplashScene.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "screens/KBLMainScene.h"

namespace {
constexpr const char* kTickKey = "splash_tick";
}

mw::Scene* SplashScene::scene(const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(SplashScene::create(services));
    return scene;
}

SplashScene* SplashScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<SplashScene>(services);
}

bool SplashScene::init(const ScreenServices& services)
{
    if (!mw::Layer::init()) {
        return false;
    }
    services_ = services;
    tickCount_ = 0;
    const mw::Size win = mw::Director::getInstance()->getWinSize();
    if (mw::Sprite* splash = mw::Sprite::create("splash.png")) {
        splash->setPosition(mw::Vec2(win.width / 2, win.height / 2));
        addChild(splash);
    }
    schedule([this](float dt) { tick(dt); }, kTickInterval, kTickKey);
    // Back while the game starts is the game's, and does nothing: the system
    // does not close the application under its splash.
    setKeypadEnabled(true);
    return true;
}

void SplashScene::tick(float)
{
    ++tickCount_;
    if (tickCount_ > kTicksShown - 1) {
        unschedule(kTickKey);
        mw::Director::getInstance()->replaceScene(KBLMainScene::scene(services_));
    }
}
