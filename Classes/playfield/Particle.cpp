#include "playfield/Particle.h"

#include <algorithm>

#include "engine/runtime/RandomStreams.h"
#include "engine/textures/SpriteFrameCache.h"


namespace {

constexpr int kSpeedBound = 13;  // speeds 1 to 12 points per tick
constexpr float kSpin = 3.14f;   // degrees over a fragment's life
constexpr float kMaxRotation = 314.0f;

struct Range {
    int xMin, xBound, yMin, yBound;
};

Range rangeFor(ParticleDirection direction)
{
    switch (direction) {
    case ParticleDirectionUp: return {-100, 100, 0, 100};
    case ParticleDirectionLeft: return {-100, 0, -100, 100};
    case ParticleDirectionRight: return {0, 100, -100, 100};
    case ParticleDirectionAll: break;
    }
    return {-100, 100, -100, 100};
}

} // namespace

Particle* Particle::create(const mw::Vec2& origin, int count, const std::vector<std::string>& imageNames,
                           ParticleDirection direction, float scale)
{
    Particle* particle = new Particle();
    if (!particle->init() || !particle->initWithImage(origin, count, imageNames, direction, scale)) {
        delete particle;
        return nullptr;
    }
    particle->autorelease();
    return particle;
}

bool Particle::initWithImage(const mw::Vec2& origin, int count, const std::vector<std::string>& imageNames,
                             ParticleDirection direction, float scale)
{
    origin_ = origin;
    direction_ = direction;
    count_ = std::max(0, count);
    scale_ = scale;
    goingOn_ = false;

    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (const std::string& name : imageNames) {
        if (mw::SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
            sourceSprites_.emplace_back(mw::Sprite::createWithSpriteFrame(frame));
        }
    }

    mw::RandomStream& random = mw::RandomStreams::stream(mw::RandomConsumer::Simulation);
    const Range range = rangeFor(direction);
    const int sources = static_cast<int>(sourceSprites_.size());
    for (int i = 0; i < count_ && sources > 0; ++i) {
        mw::Sprite* source = sourceSprites_[random.between(0, sources)].get();
        const bool used = std::any_of(fragments_.begin(), fragments_.end(),
                                      [source](const mw::RefPtr<mw::Sprite>& f) { return f.get() == source; });
        fragments_.emplace_back(used ? mw::Sprite::createWithSpriteFrame(source->getSpriteFrame()) : source);
        scales_.push_back(scale);
        speeds_.push_back(static_cast<float>(random.between(1, kSpeedBound)));

        mw::Vec2 d(static_cast<float>(random.between(range.xMin, range.xBound)),
                   static_cast<float>(random.between(range.yMin, range.yBound)));
        const float length = d.length();
        directions_.push_back(length > 0.0f ? mw::Vec2(d.x / length, d.y / length) : d);
        rotations_.push_back(0.0f);

        int lifetime;
        if (i > 2 * count_ / 3) {
            lifetime = random.between(600, 700);
        } else if (i > count_ / 3) {
            lifetime = random.between(400, 500);
        } else {
            lifetime = random.between(100, 300);
        }
        lifetimes_.push_back(static_cast<float>(lifetime));
        positions_.push_back(origin);
    }

    batch_ = mw::SpriteBatchNode::create("particlesItems.pvr.ccz", 29);
    mw::Node* parent = batch_ ? static_cast<mw::Node*>(batch_.get()) : this;
    if (batch_) {
        addChild(batch_.get());
    }
    for (std::size_t i = 0; i < fragments_.size(); ++i) {
        if (scales_[i] > 0.0f) {
            mw::Sprite* fragment = fragments_[i].get();
            parent->addChild(fragment);
            fragment->setPosition(positions_[i]);
            fragment->setRotation(rotations_[i]);
            fragment->setScale(scales_[i]);
        }
    }
    return true;
}

bool Particle::isGoOn()
{
    goingOn_ = std::any_of(scales_.begin(), scales_.end(), [](float s) { return s > 0.0f; });
    return goingOn_;
}

void Particle::update(float dt)
{
    if (!isGoOn()) {
        for (std::size_t i = 0; i < fragments_.size(); ++i) {
            scales_[i] = 0.0f;
            fragments_[i]->setScale(0.0f);
        }
        return;
    }
    const float ms = dt * 1000.0f;
    for (std::size_t i = 0; i < fragments_.size(); ++i) {
        positions_[i] = positions_[i] + directions_[i] * speeds_[i];
        scales_[i] = scales_[i] > 0.0f ? scales_[i] - ms / lifetimes_[i] : 0.0f;
        rotations_[i] = rotations_[i] < kMaxRotation ? rotations_[i] + ms * kSpin / lifetimes_[i] : 0.0f;
        mw::Sprite* fragment = fragments_[i].get();
        fragment->setScale(std::max(scales_[i], 0.0f));
        fragment->setRotation(rotations_[i]);
        fragment->setPosition(positions_[i]);
    }
}
