#include "promo/RecommendLayer.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/math/Rect.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"


namespace {

constexpr const char* kTickKey = "recommend_tick";

mw::RefPtr<RecommendLayer>& shared()
{
    static mw::RefPtr<RecommendLayer> layer;
    return layer;
}

PromotionSettings& givenSettings()
{
    static PromotionSettings settings;
    return settings;
}

} // namespace

void RecommendLayer::setSettings(PromotionSettings settings) { givenSettings() = std::move(settings); }

const PromotionSettings& RecommendLayer::settings() { return givenSettings(); }

RecommendLayer* RecommendLayer::sharedRecommendLayer()
{
    mw::RefPtr<RecommendLayer>& layer = shared();
    if (!layer) {
        layer = mw::createAutoreleased<RecommendLayer>();
    } else {
        layer->getCurAppInfo();
    }
    return layer.get();
}

RecommendLayer* RecommendLayer::existingRecommendLayer() { return shared().get(); }

void RecommendLayer::showOn(mw::Node* parent, int z)
{
    RecommendLayer* banner = sharedRecommendLayer();
    if (banner->getParent()) {
        banner->removeFromParentAndCleanup(false);
    }
    parent->addChild(banner, z);
}

void RecommendLayer::takeOff()
{
    RecommendLayer* banner = existingRecommendLayer();
    if (banner && banner->getParent()) {
        banner->removeFromParentAndCleanup(false);
    }
}

void RecommendLayer::purgeSharedRecommendLayer()
{
    mw::RefPtr<RecommendLayer>& layer = shared();
    if (!layer) {
        return;
    }
    NetTransfer::abortAll();
    layer->removeFromParentAndCleanup(true);
    layer = nullptr;
    NetTransfer::resetAbort();
}

bool RecommendLayer::init()
{
    if (!mw::Layer::init()) {
        return false;
    }
    setTouchEnabled(true);
    setVisible(false);
    info_ = RecommendInfo::create(settings());
    info_->setDelegate(this);
    info_->requestRecommendInfo();
    return true;
}

mw::Array* RecommendLayer::filterApps(mw::Array* apps, const std::string& ownType, const mw::Ref* self) const
{
    const PromotionSettings& given = info_->getSettings();
    mw::Array* kept = mw::Array::create();
    for (mw::Ref* object : *apps) {
        auto* app = dynamic_cast<mw::Dictionary*>(object);
        if (!app || object == self) {
            continue;
        }
        if (given.isInstalled(RecommendInfo::textOf(app, "id") + ":")) {
            continue;
        }
        if (ownType == "1" || RecommendInfo::textOf(app, "type") == ownType) {
            kept->addObject(app);
        }
    }
    return kept;
}

void RecommendLayer::recommendInfoRequestSucess(mw::Dictionary* info)
{
    auto* apps = info ? dynamic_cast<mw::Array*>(info->objectForKey("apps")) : nullptr;
    if (!apps) {
        return;
    }
    const std::string& appId = info_->getSettings().appID;
    std::string ownType = "1";
    const mw::Ref* self = nullptr;
    for (mw::Ref* object : *apps) {
        auto* app = dynamic_cast<mw::Dictionary*>(object);
        if (app && RecommendInfo::textOf(app, "id") == appId) {
            ownType = RecommendInfo::textOf(app, "type");
            self = app;
            break;
        }
    }
    mw::Array* kept = filterApps(apps, ownType, self);
    if (kept->count() == 0) {
        kept = filterApps(apps, "1", self);
    }
    if (kept->count() > 0) {
        setAppList(kept);
        getCurAppInfo();
    }
}

void RecommendLayer::getCurAppInfo()
{
    // Apps whose pictures were refused in this run are not promoted again.
    std::vector<mw::Dictionary*> choices;
    if (appList_) {
        for (mw::Ref* object : *appList_) {
            auto* app = static_cast<mw::Dictionary*>(object);
            if (!info_->isAppRefused(app)) {
                choices.push_back(app);
            }
        }
    }
    if (choices.empty()) {
        loadFinished_ = false;
        info_->requestRecommendInfo();
        return;
    }
    std::size_t index = 0;
    if (choices.size() > 1) {
        const int count = static_cast<int>(choices.size());
        index = static_cast<std::size_t>(info_->getSettings().random(0, count));
    }
    curApp_ = choices[index];
    loadFinished_ = false;
    info_->requestCheckRecommendInfo(curApp_.get());
}

void RecommendLayer::recommendInfoCheckSucess(mw::Ref*)
{
    loadRecommendImage();
    loadFinished_ = true;
    tickCount_ = 0;
}

void RecommendLayer::loadRecommendImage()
{
    if (!curApp_) {
        return;
    }
    const std::string path = RecommendInfo::textOf(curApp_.get(), "iconName");
    if (!RecommendInfo::isExistFile(path)) {
        return;
    }
    // Decoded on the texture cache's worker. The call-back comes on a later
    // frame: keep the banner alive until then.
    mw::RefPtr<RecommendLayer> self(this);
    mw::TextureCache::getInstance()->addImageAsync(path,
                                                   [self](mw::Texture2D* texture) { self->loadCallBack(texture); });
}

void RecommendLayer::loadCallBack(mw::Texture2D* texture)
{
    if (!texture) {
        return;
    }
    if (banner_ && banner_->getParent()) {
        banner_->setSpriteFrame(mw::SpriteFrame::createWithTexture(texture));
    } else {
        banner_ = mw::Sprite::createWithTexture(texture);
        addChild(banner_.get());
    }
    banner_->setScale(RecommendInfo::pictureScale());
    const mw::Size size = bannerSize();
    const float height = mw::Director::getInstance()->getWinSize().height;
    banner_->setPosition(mw::Vec2(size.width * 0.5f, height - size.height * 0.5f));
    if (delegate_ && target_) {
        delegate_->recommendLayerDidLoadImage(target_.get());
    }
    setVisible(true);
}

mw::Size RecommendLayer::bannerSize() const
{
    const mw::Size size = banner_->getContentSize();
    return mw::Size(size.width * banner_->getScaleX(), size.height * banner_->getScaleY());
}

void RecommendLayer::onEnter()
{
    mw::Layer::onEnter();
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kTickKey);
}

void RecommendLayer::onExit()
{
    unschedule(kTickKey);
    mw::Layer::onExit();
}

void RecommendLayer::tick(float)
{
    if (!curApp_) {
        return;
    }
    if (loadFinished_) {
        getCurAppInfo();
        if (!info_->getSettings().isOnline()) {
            removeAllChildren(false);
        }
        return;
    }
    ++tickCount_;
    if (tickCount_ % 3 == 0) {
        getCurAppInfo();
    }
    if (!info_->getSettings().isOnline() && getParent()) {
        removeAllChildren(false);
    }
}

void RecommendLayer::passTouch(mw::Touch* touch)
{
    RecommendLayer* banner = existingRecommendLayer();
    if (banner && banner->getParent()) {
        banner->onTouchBegan(touch);
    }
}

void RecommendLayer::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

bool RecommendLayer::onTouchBegan(mw::Touch* touch)
{
    if (!banner_ || !curApp_) {
        return false;
    }
    const mw::Size size = bannerSize();
    const mw::Vec2 centre = banner_->getPosition();
    const mw::Rect area(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height);
    if (area.containsPoint(convertTouchToNodeSpace(touch))) {
        if (const mw::String* url = curApp_->valueForKey("url")) {
            info_->getSettings().openURL(url->getString());
        }
    }
    return false;
}
