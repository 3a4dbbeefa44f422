#include "scenery/Mosquito.h"

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Assert.h"

#include "assets/ResourceItems.h"

namespace {
const char* const kStepKey = "mosquito_step";
} // namespace

Mosquito* Mosquito::create(const mw::Vec2& position, Config* config)
{
    return mw::createAutoreleased<Mosquito>(position, config);
}

bool Mosquito::init(const mw::Vec2& position, Config* config)
{
    MW_ASSERT(config != nullptr, "a fly needs the config to draw from");
    if (config == nullptr || !mw::Node::init()) {
        return false;
    }
    config_ = config;
    if (!ResourceItems::hasFrame("play_night_fly_1")) {
        return false;
    }
    sprite_ = ResourceItems::sprite("play_night_fly_1");
    addChild(sprite_.get());
    sprite_->setPosition(position);
    home_ = position;
    if (mw::Animate* flap = mw::Animate::create(ResourceItems::animation({"play_night_fly_1", "play_night_fly_2"}, kFrameDelay))) {
        sprite_->runAction(mw::RepeatForever::create(flap));
    }
    return true;
}

void Mosquito::onEnter()
{
    mw::Node::onEnter();
    schedule([this](float dt) { update(dt); }, kStepSeconds, kStepKey);
}

void Mosquito::onExit()
{
    unschedule(kStepKey);
    mw::Node::onExit();
}

void Mosquito::drawVelocity()
{
    int x = config_->getRandomNumber(-2, 2);
    int y = config_->getRandomNumber(-2, 2);
    if (x == 0 && y == 0) {
        x = 1;
        y = 1;
    }
    velocity_ = mw::Vec2(kSpeedFactor * static_cast<float>(x), kSpeedFactor * static_cast<float>(y));
}

float Mosquito::turnBack(float v, float p, float h)
{
    // Only a fly still heading away turns: flipping one already on its way
    // back would push it out again and leave it jittering on the edge.
    if ((p < h - kRange && v < 0.0f) || (p > h + kRange && v > 0.0f)) {
        return -v;
    }
    return v;
}

void Mosquito::update(float dt)
{
    if (directionTimer_ > 0.0f) {
        directionTimer_ -= dt;
    } else {
        directionTimer_ = kDirectionInterval;
        drawVelocity();
    }
    const mw::Vec2 p = sprite_->getPosition();
    velocity_ = mw::Vec2(turnBack(velocity_.x, p.x, home_.x), turnBack(velocity_.y, p.y, home_.y));
    // The velocity is a distance per step, not per second.
    sprite_->setPosition(p + velocity_);
}
