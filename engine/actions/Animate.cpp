/*
 * Maps the progress of a timed action to one frame of a looped animation and shows it on a sprite.
 * startWithTarget remembers the sprite's current frame, update changes frames as time passes, and
 * stop puts the remembered one back if the animation asks for it. Targets that are not sprites
 * fail the casts and are left alone.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Sprite.h"

namespace mw {

Animate* Animate::create(Animation* animation)
{
    return animation != nullptr ? createAutoreleased<Animate>(animation) : nullptr;
}

bool Animate::init(Animation* animation)
{
    if (animation == nullptr) {
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite != nullptr ? sprite->getSpriteFrame() : nullptr;
    // -1 matches no unit, so the first update sets a frame even when it lands on unit 0.
    lastUnit_ = -1;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite != nullptr && animation_->getRestoreOriginalFrame() && originalFrame_) {
        sprite->setSpriteFrame(originalFrame_.get());
    }
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    const long units = static_cast<long>(frames.size()) * static_cast<long>(animation_->getLoops());
    if (sprite == nullptr || units == 0) {
        return;
    }
    // With 4 frames and 2 loops there are 8 units: t = 0.6 gives unit 4, the first frame of the
    // second loop. At t = 1 the product is 8, so the min holds it at 7, the last frame.
    const long unit = std::min(static_cast<long>(t * static_cast<float>(units)), units - 1);
    if (unit != lastUnit_) {
        lastUnit_ = unit;
        sprite->setSpriteFrame(frames[static_cast<std::size_t>(unit) % frames.size()].get());
    }
}

Animate* Animate::reverse() const
{
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back(it->get());
    }
    Animation* reversed = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    reversed->setLoops(animation_->getLoops());
    return create(reversed);
}

} // namespace mw
