#include "promo/QuitLayer.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"

#include "promo/RecommendInfo.h"
#include "promo/RecommendLayer.h"
#include "assets/ResourceItems.h"

namespace {

constexpr mw::Color4B kDimmer{0, 0, 0, 140};

/// A button of the image files behind key (normal) and key + "_on" (pressed).
mw::MenuItemImage* imageButton(const std::string& key, mw::MenuCallback callback)
{
    return mw::MenuItemImage::create(ResourceItems::name(key), ResourceItems::name(key + "_on"), std::move(callback));
}

/// Undoes the background's stretch for a child, so it keeps its own proportions.
void keepProportions(mw::Node* node)
{
    node->setScaleX(1.0f / QuitLayer::kBackgroundScaleX);
    node->setScaleY(1.0f / QuitLayer::kBackgroundScaleY);
}

} // namespace

QuitLayer* QuitLayer::create() { return mw::createAutoreleased<QuitLayer>(); }

QuitLayer::~QuitLayer() = default;

bool QuitLayer::init()
{
    if (!mw::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
    if (banner && banner->getCurAppDict()) {
        MW_LOGD("curAppInfo!=null");
        curApp_ = banner->getCurAppDict();
    }
    initViewWithImage();
    setKeypadEnabled(true);
    return true;
}

mw::Sprite* QuitLayer::createPicture()
{
    showsRecommended_ = false;
    if (!curApp_) {
        MW_LOGD("default bigsprite 3");
        return mw::Sprite::create(ResourceItems::name("quit_bg_quitGame"));
    }
    const mw::String* path = curApp_->valueForKey("icon346x200Name");
    const std::string file = path ? path->getString() : std::string();
    const bool exists = RecommendInfo::isExistFile(file);
    MW_LOGD("isExistFile:%d", exists ? 1 : 0);
    if (!exists) {
        MW_LOGD("default bigsprite 2");
        return mw::Sprite::create(ResourceItems::name("quit_bg_quitGame"));
    }
    MW_LOGD("change bigsprite");
    // Decoded here, on the main thread, as the dialog opens: every picture the
    // game keeps has already decoded once on the download's worker as a PNG of
    // at most 2048 x 2048 pixels, so this one 346 x 200 picture costs little.
    if (mw::Sprite* picture = mw::Sprite::create(file)) {
        showsRecommended_ = true;
        return picture;
    }
    MW_LOGD("default bigsprite 1");
    return mw::Sprite::create(ResourceItems::name("quit_bg_quitGame"));
}

void QuitLayer::initViewWithImage()
{
    MW_LOGD("initwith image1");
    const std::string backgroundFile = ResourceItems::name("quit_bg");
    MW_LOGD("initwith image2");
    mw::Sprite* background = mw::Sprite::create(backgroundFile);
    if (!background) {
        MW_LOGE("QuitLayer: no background image \"%s\"", backgroundFile.c_str());
        return;
    }
    // The screen beneath is dimmed while the dialog asks.
    addChild(mw::LayerColor::create(kDimmer));
    const mw::Size win = mw::Director::getInstance()->getWinSize();
    background->setPosition(mw::Vec2(win.width * 0.5f, win.height * 0.5f));
    addChild(background);
    background->setScaleX(kBackgroundScaleX);
    background->setScaleY(kBackgroundScaleY);

    picture_ = createPicture();
    if (picture_) {
        picture_->setPosition(ResourceItems::position("quit_default_game"));
        keepProportions(picture_);
        if (showsRecommended_) {
            picture_->setScaleX(picture_->getScaleX() * RecommendInfo::pictureScale());
            picture_->setScaleY(picture_->getScaleY() * RecommendInfo::pictureScale());
        }
        background->addChild(picture_, 1);
    }

    exitItem_ = imageButton("quit_button_exit", [this](mw::Ref* sender) { exitOkPress(sender); });
    cancelItem_ = imageButton("quit_button_cancel", [this](mw::Ref* sender) { exitCancelPress(sender); });
    tryItem_ = imageButton("quit_button_try", [this](mw::Ref* sender) { downPress(sender); });
    MW_LOGD("100");
    if (!exitItem_ || !cancelItem_ || !tryItem_) {
        MW_LOGE("QuitLayer: a button image is missing");
        return;
    }
    mw::Menu* menu = mw::Menu::createWithItems({cancelItem_, exitItem_, tryItem_});
    menu->setPosition(mw::Vec2(0, 0));
    exitItem_->setPosition(ResourceItems::position("quit_btn_exit"));
    tryItem_->setPosition(ResourceItems::position("quit_btn_try"));
    cancelItem_->setPosition(ResourceItems::position("quit_btn_cancel"));
    for (mw::Node* item : {static_cast<mw::Node*>(exitItem_), static_cast<mw::Node*>(tryItem_),
                           static_cast<mw::Node*>(cancelItem_)}) {
        keepProportions(item);
    }
    background->addChild(menu, 2);
}

void QuitLayer::exitOkPress(mw::Ref*) { mw::Director::getInstance()->end(); }

void QuitLayer::exitCancelPress(mw::Ref*)
{
    // The delegate may hold the last reference: keep this dialog until done.
    mw::RefPtr<QuitLayer> self(this);
    removeFromParentAndCleanup(true);
    if (delegate_) {
        delegate_->quitLayerDidDissmiss(this);
    }
}

void QuitLayer::closeAndOpen(const std::string& url)
{
    mw::RefPtr<QuitLayer> self(this);
    const std::string link = url; // url may live in what the clean-up below releases
    removeFromParentAndCleanup(true);
    if (delegate_) {
        delegate_->quitLayerDidDissmiss(this);
    }
    RecommendLayer::settings().openURL(link);
}

void QuitLayer::downPress(mw::Ref*)
{
    if (!showsRecommended_) {
        closeAndOpen(kDefaultGameUrl);
        return;
    }
    if (const mw::String* url = curApp_ ? curApp_->valueForKey("url") : nullptr) {
        closeAndOpen(url->getString());
    }
}

void QuitLayer::keyBackClicked() { exitCancelPress(this); }

void QuitLayer::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

bool QuitLayer::onTouchBegan(mw::Touch* touch)
{
    if (picture_ && picture_->getParent()) {
        const mw::Vec2 local = picture_->getParent()->convertTouchToNodeSpace(touch);
        if (picture_->getBoundingBox().containsPoint(local)) {
            downPress(picture_);
        }
    }
    return false;
}
