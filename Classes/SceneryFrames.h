#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/textures/Animation.h"

/// Sprites and flip-books of the sceneries behind the play field, from
/// resource keys: every key is translated by `ResourceManager::getResourceName`
/// and the frame is taken from the shared sprite-frame cache, so the scenery
/// atlases must be loaded first. A key or frame that cannot be found gives
/// null (with a warning in the log); callers leave that piece out.
class SceneryFrames {
public:
    /// The frame name behind key, or "" (with a warning) when the key is absent.
    static std::string frameName(const char* key);
    /// A new autoreleased sprite of the frame behind key, or null.
    static mw::Sprite* sprite(const char* key);
    /// A new autoreleased animation of the frames behind keys, in order,
    /// delaySeconds each; frames that cannot be found are left out.
    static mw::Animation* animation(std::initializer_list<const char*> keys, float delaySeconds);
};
