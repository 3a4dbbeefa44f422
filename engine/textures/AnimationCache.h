#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/textures/Animation.h"

namespace mw {

/// Shared animations by name, retained until removed. Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    /// Stores (retains) animation under name, replacing any of that name.
    void addAnimation(Animation* animation, const std::string& name);
    /// The animation called name, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

} // namespace mw
