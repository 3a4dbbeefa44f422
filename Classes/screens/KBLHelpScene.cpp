#include "screens/KBLHelpScene.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/SpriteFrameCache.h"

#include "saves/GameStates.h"
#include "screens/KBLMainScene.h"
#include "screens/ScreenHelper.h"
#include "assets/ResourceItems.h"

namespace {

constexpr const char* kTickKey = "help_tick";
constexpr const char* kPageKeys[] = {"help_page_bg1", "help_page_bg2", "help_page_bg3"};

void setShown(mw::Node* node, bool shown) { node->setVisible(shown); }

} // namespace

mw::Scene* KBLHelpScene::scene(const ScreenServices& services)
{
    mw::Scene* scene = mw::Scene::create();
    if (KBLHelpScene* layer = create(services)) {
        scene->addChild(layer);
    }
    return scene;
}

KBLHelpScene* KBLHelpScene::create(const ScreenServices& services)
{
    return mw::createAutoreleased<KBLHelpScene>(services);
}

bool KBLHelpScene::init(const ScreenServices& services)
{
    if (!mw::Layer::init()) {
        return false;
    }
    services_ = services;
    setKeypadEnabled(true);
    // Over a level the common buttons may not be loaded yet; loading twice does nothing.
    ResourceItems::loadCommonItems();
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("helpPageItems.plist");
    initImageItems();
    initMenuItems();
    return true;
}

void KBLHelpScene::initImageItems()
{
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (int i = 0; i < kLastPage; ++i) {
        pages_[i] = cache->getSpriteFrameByName(ResourceItems::name(kPageKeys[i]));
    }
    page_ = kFirstPage;
    picture_ = mw::Sprite::createWithSpriteFrame(pages_[0].get());
    if (picture_) {
        picture_->setPosition(ResourceItems::visibleCentre());
        addChild(picture_.get());
    }
}

void KBLHelpScene::initMenuItems()
{
    closeItem_ = ResourceItems::item("common_btn_menu_normal", "common_btn_menu_selected", "help_page_btn_back",
                                     [this](mw::Ref* sender) { btnClosePressed(sender); });
    backItem_ = ResourceItems::item("common_btn_back_normal", "common_btn_back_selected", "help_page_btn_back",
                                    [this](mw::Ref* sender) { btnPreviewPressed(sender); });
    goItem_ = ResourceItems::item("common_btn_go_normal", "common_btn_go_selected", "help_page_btn_go",
                                  [this](mw::Ref* sender) { btnNextPressed(sender); });
    mw::Menu* menu = mw::Menu::createWithItems({closeItem_.get(), backItem_.get(), goItem_.get()});
    menu->setPosition(0, 0);
    addChild(menu);
    setShown(backItem_.get(), false);
    if (services_.states->getHelpIsPlay()) {
        setCloseImages("common_btn_back_normal", "common_btn_back_selected");
    }
}

void KBLHelpScene::setCloseImages(const char* normalKey, const char* selectedKey)
{
    ResourceItems::setImages(closeItem_.get(), normalKey, selectedKey);
}

void KBLHelpScene::onEnter()
{
    mw::Layer::onEnter();
    services_.states->setCurrentScene(HELP_SCENE);
    MW_LOGD("helpscene:setCurrentScene is HELP_SCENE");
    schedule([this](float dt) { tick(dt); }, 1.0f / 60.0f, kTickKey);
}

void KBLHelpScene::onEnterTransitionDidFinish()
{
    mw::Layer::onEnterTransitionDidFinish();
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
}

void KBLHelpScene::onExit()
{
    unschedule(kTickKey);
    ScreenHelper::showBanner(services_, ADMOD_POS_TOP);
    if (services_.states->getHelpIsPlay() && delegate_ != nullptr) {
        delegate_->KBLHelpSceneDissmissed(this);
    }
    mw::Layer::onExit();
}

void KBLHelpScene::btnPreviewPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    pageChanged_ = true;
    if (page_ > kFirstPage) {
        --page_;
    }
}

void KBLHelpScene::btnNextPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    pageChanged_ = true;
    if (page_ < kLastPage) {
        ++page_;
    }
}

void KBLHelpScene::btnClosePressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    if (services_.states->getHelpIsPlay()) {
        // The delegate may drop the last reference while the layer leaves.
        mw::RefPtr<KBLHelpScene> keep(this);
        removeFromParentAndCleanup(false);
        MW_LOGD("helpscene:test1");
        return;
    }
    MW_LOGD("helpscene:test2");
    stopAllActions();
    mw::Director::getInstance()->replaceScene(mw::TransitionFade::create(kFadeSeconds, KBLMainScene::scene(services_)));
}

void KBLHelpScene::keyBackClicked()
{
    if (services_.states->getCurrentScene() == HELP_SCENE) {
        btnClosePressed(this);
    }
}

void KBLHelpScene::tick(float)
{
    if (!pageChanged_) {
        return;
    }
    pageChanged_ = false;
    showPage();
}

void KBLHelpScene::showPage()
{
    if (picture_ && pages_[page_ - 1]) {
        picture_->setSpriteFrame(pages_[page_ - 1].get());
    }
    const bool overLevel = services_.states->getHelpIsPlay();
    setShown(backItem_.get(), page_ != kFirstPage);
    setShown(goItem_.get(), page_ != kLastPage);
    setShown(closeItem_.get(), page_ == kFirstPage || page_ == kLastPage);
    if (page_ == kFirstPage) {
        closeItem_->setPosition(ResourceItems::position("help_page_btn_back"));
        if (overLevel) {
            setCloseImages("common_btn_back_normal", "common_btn_back_selected");
        }
    } else if (page_ == kLastPage) {
        closeItem_->setPosition(ResourceItems::position("help_page_btn_go"));
        if (overLevel) {
            setCloseImages("common_btn_go_normal", "common_btn_go_selected");
        }
    }
}
