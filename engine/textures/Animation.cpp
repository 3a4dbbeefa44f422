#include "engine/textures/Animation.h"

namespace mw {

Animation* Animation::create()
{
    return createWithSpriteFrames({}, 0.0f);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit)
{
    return createAutoreleased<Animation>(frames, delayPerUnit);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit)
{
    for (SpriteFrame* frame : frames) {
        addSpriteFrame(frame);
    }
    delayPerUnit_ = delayPerUnit;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame) {
        frames_.emplace_back(frame);
    }
}

} // namespace mw
