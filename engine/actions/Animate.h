#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrame.h"

namespace mw {

/// Plays an animation on a sprite: each frame shows for the animation's delay
/// per unit, for its number of loops. When the action ends (or is stopped) the
/// sprite gets back the frame it had before if the animation asks for that,
/// and otherwise keeps the last frame shown. On a node that is not a sprite it
/// does nothing. The animation is retained.
class Animate : public ActionInterval {
public:
    /// Null when animation is null.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The frames in reverse order, same delay, loops and restore flag.
    Animate* reverse() const override;

protected:
    Animate() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    long lastUnit_ = -1;
};

} // namespace mw
