#include "engine/runtime/SurfaceHost.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/textures/TextureCache.h"

namespace mw {

SurfaceHost::SurfaceHost(ApplicationFactory factory) : factory_(std::move(factory)) {}

SurfaceHost::~SurfaceHost() = default;

bool SurfaceHost::surfaceCreated(int widthPixels, int heightPixels)
{
    if (!application_) {
        Director::getInstance()->setFrameSize(Size(static_cast<float>(widthPixels), static_cast<float>(heightPixels)));
        application_.reset(factory_ ? factory_() : nullptr);
        if (!application_ || !application_->run()) {
            MW_LOGE("the game did not launch");
            return false;
        }
        return true;
    }
    TextureCache::getInstance()->reloadAllTextures();
    NotificationCenter::getInstance()->postNotification(kComeToForegroundNotification);
    return true;
}

} // namespace mw
