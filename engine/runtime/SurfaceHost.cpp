#include "engine/runtime/SurfaceHost.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/textures/AnimationCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace mw {

namespace {

bool isRealSize(int widthPixels, int heightPixels) { return widthPixels > 0 && heightPixels > 0; }

Size frameSize(int widthPixels, int heightPixels)
{
    return Size(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
}

} // namespace

SurfaceHost::SurfaceHost(ApplicationFactory factory) : factory_(std::move(factory)) {}

SurfaceHost::~SurfaceHost() = default;

bool SurfaceHost::surfaceCreated(int widthPixels, int heightPixels)
{
    if (!application_) {
        hasSurface_ = true;
        return surfaceChanged(widthPixels, heightPixels);
    }
    TextureCache::getInstance()->reloadAllTextures();
    NotificationCenter::getInstance()->postNotification(kComeToForegroundNotification);
    surfaceChanged(widthPixels, heightPixels);
    return true;
}

bool SurfaceHost::surfaceChanged(int widthPixels, int heightPixels)
{
    if (!isRealSize(widthPixels, heightPixels)) {
        MW_LOGW("surface of %d x %d pixels ignored: waiting for a real size", widthPixels, heightPixels);
        return true;
    }
    if (application_) {
        Director::getInstance()->setFrameSize(frameSize(widthPixels, heightPixels));
        return true;
    }
    return !hasSurface_ || launch(widthPixels, heightPixels);
}

bool SurfaceHost::launch(int widthPixels, int heightPixels)
{
    hasSurface_ = false;
    Director::getInstance()->setFrameSize(frameSize(widthPixels, heightPixels));
    application_.reset(factory_ ? factory_() : nullptr);
    if (!application_ || !application_->run()) {
        MW_LOGE("the game did not launch");
        return false;
    }
    return true;
}

void SurfaceHost::end()
{
    // Scenes leave the stage while the game still exists; the textures go
    // back to the renderer that made them.
    Director::getInstance()->reset();
    application_.reset();
    hasSurface_ = false;
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeAllSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance().drain();
}

} // namespace mw
