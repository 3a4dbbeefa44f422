#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/runtime/RandomStreams.h"

namespace mw {

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

bool ParticleSystem::initWithTotalParticles(unsigned int count)
{
    if (!Node::init()) {
        return false;
    }
    totalParticles_ = count;
    particles_.reserve(count);
    setRandomSeed(static_cast<long>(RandomStreams::stream(RandomConsumer::Particles).next() >> 33));
    return true;
}

void ParticleSystem::setRandomSeed(long seed)
{
    // The same layout srand48 uses: the low 16 bits are a fixed constant, the
    // seed fills the upper 32.
    const auto bits = static_cast<unsigned long>(seed);
    randomState_[0] = 0x330E;
    randomState_[1] = static_cast<unsigned short>(bits & 0xFFFFu);
    randomState_[2] = static_cast<unsigned short>((bits >> 16) & 0xFFFFu);
}

float ParticleSystem::randomMinus1To1()
{
    return static_cast<float>(erand48(randomState_) * 2.0 - 1.0);
}

void ParticleSystem::setTotalParticles(unsigned int count)
{
    totalParticles_ = count;
    if (particles_.size() > count) {
        particles_.resize(count);
    }
}

void ParticleSystem::stopSystem()
{
    active_ = false;
    emitCounter_ = 0.0f;
}

void ParticleSystem::resetSystem()
{
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

Vec2 ParticleSystem::emissionOrigin() const
{
    switch (positionType_) {
    case PositionType::Free:
        return getNodeToWorldTransform().apply(Vec2());
    case PositionType::Relative:
        return getNodeToParentTransform().apply(Vec2());
    case PositionType::Grouped:
        break;
    }
    return Vec2();
}

AffineTransform ParticleSystem::originToNodeTransform(const AffineTransform& nodeToWorld) const
{
    switch (positionType_) {
    case PositionType::Free:
        return nodeToWorld.inverted();
    case PositionType::Relative:
        return getNodeToParentTransform().inverted();
    case PositionType::Grouped:
        break;
    }
    return AffineTransform::identity();
}

void ParticleSystem::addParticle(Vec2 origin)
{
    Particle p;
    p.origin = origin;
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    // A particle without life still gets one tick of existence, so the rates
    // below stay finite.
    const float life = std::max(p.timeToLive, 1e-6f);

    p.pos.x = sourcePosition_.x + posVar_.x * randomMinus1To1();
    p.pos.y = sourcePosition_.y + posVar_.y * randomMinus1To1();

    const Color4F start{clamp01(startColor_.r + startColorVar_.r * randomMinus1To1()),
                        clamp01(startColor_.g + startColorVar_.g * randomMinus1To1()),
                        clamp01(startColor_.b + startColorVar_.b * randomMinus1To1()),
                        clamp01(startColor_.a + startColorVar_.a * randomMinus1To1())};
    const Color4F end{clamp01(endColor_.r + endColorVar_.r * randomMinus1To1()),
                      clamp01(endColor_.g + endColorVar_.g * randomMinus1To1()),
                      clamp01(endColor_.b + endColorVar_.b * randomMinus1To1()),
                      clamp01(endColor_.a + endColorVar_.a * randomMinus1To1())};
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    if (endSize_ != kEndSizeEqualToStartSize) {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    const float angle = (angle_ + angleVar_ * randomMinus1To1()) * kDegreesToRadians;
    if (mode_ == Mode::Gravity) {
        const float speed = speed_ + speedVar_ * randomMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        const float endRadius = endRadius_ == kEndRadiusEqualToStartRadius
                                    ? startRadius
                                    : endRadius_ + endRadiusVar_ * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1()) * kDegreesToRadians;
        // Born on the orbit, not at its centre, so the first frame already shows the ring.
        p.centre = p.pos;
        p.pos = p.centre + Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt)
{
    if (active_ && emissionRate_ > 0.0f) {
        const float interval = 1.0f / emissionRate_;
        // The counter only fills while there is room, so a full system does not
        // save up a burst for when particles die.
        if (particles_.size() < totalParticles_) {
            emitCounter_ += dt;
        }
        const Vec2 origin = emissionOrigin();
        while (particles_.size() < totalParticles_ && emitCounter_ >= interval) {
            addParticle(origin);
            emitCounter_ -= interval;
        }
        if (particles_.size() >= totalParticles_) {
            emitCounter_ = 0.0f;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ >= duration_) {
            stopSystem();
        }
    }

    std::size_t i = 0;
    while (i < particles_.size()) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Order among particles carries no meaning: fill the gap with the last one.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::Gravity) {
            const Vec2 offset = p.pos - sourcePosition_;
            const float length = offset.length();
            const Vec2 radial = length > 0.0f ? offset / length : Vec2();
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.centre + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // The parent may hold the last owning reference; keep this object alive
        // until the end of the frame so the caller of update is not left with a
        // dangling receiver.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

} // namespace mw
