/*
 * Turns resource keys into sprites and animations in two steps: ResourceManager gives the frame
 * name for a key, and the name then selects the frame. An unknown key is logged and becomes an
 * empty name.
 */
#include "SceneryFrames.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/textures/SpriteFrameCache.h"

#include "ResourceManager.h"

std::string SceneryFrames::frameName(const char* key)
{
    const mw::String* name = ResourceManager::defaultResourceManager()->getResourceName(key);
    if (name == nullptr) {
        MW_LOGW("scenery: no resource key %s", key);
        return std::string();
    }
    return name->getString();
}

// Returns null for an unknown key, so callers must check before adding the sprite.
mw::Sprite* SceneryFrames::sprite(const char* key)
{
    const std::string name = frameName(key);
    return name.empty() ? nullptr : mw::Sprite::createWithSpriteFrameName(name);
}

mw::Animation* SceneryFrames::animation(std::initializer_list<const char*> keys, float delaySeconds)
{
    mw::Animation* animation = mw::Animation::create();
    animation->setDelayPerUnit(delaySeconds);
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (const char* key : keys) {
        const std::string name = frameName(key);
        // An empty name skips the cache, so an unknown key is logged twice, in frameName and
        // below.
        mw::SpriteFrame* frame = name.empty() ? nullptr : cache->getSpriteFrameByName(name);
        if (frame == nullptr) {
            MW_LOGW("scenery: no frame %s for %s", name.c_str(), key);
        }
        animation->addSpriteFrame(frame);
    }
    return animation;
}
