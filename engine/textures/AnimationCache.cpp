#include "engine/textures/AnimationCache.h"

namespace mw {

AnimationCache* AnimationCache::getInstance()
{
    static AnimationCache instance;
    return &instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (animation) {
        animations_[name] = animation;
    } else {
        animations_.erase(name);
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    const auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name)
{
    animations_.erase(name);
}

void AnimationCache::removeAllAnimations()
{
    animations_.clear();
}

} // namespace mw
