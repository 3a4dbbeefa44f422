#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

enum ParticleDirection {
    ParticleDirectionAll = 0,    ///< all around
    ParticleDirectionUp = 1,     ///< upper half
    ParticleDirectionLeft = 2,   ///< left half
    ParticleDirectionRight = 3,  ///< right half
};

/// A debris burst: fragment sprites that fly out from one point, each in its
/// own random direction at 1 to 12 points per tick, shrinking from the start
/// scale to nothing over its lifetime and turning slightly. The first third of
/// the fragments lives 100 to 299 ms, the second 400 to 499 ms and the rest 600
/// to 699 ms. The owner advances it with `update` and removes it once
/// `isGoOn` is false; it never removes itself.
class Particle : public mw::Node {
public:
    /// count fragments at origin (in the parent's space) drawn from the atlas
    /// frames imageNames (names that are not in the frame cache are skipped),
    /// spreading in direction, starting at scale. Autoreleased.
    static Particle* create(const mw::Vec2& origin, int count, const std::vector<std::string>& imageNames,
                            ParticleDirection direction, float scale);

    /// Moves, shrinks and turns every fragment by one tick of dt seconds.
    void update(float dt) override;
    /// True while at least one fragment has a scale above 0.
    bool isGoOn();

    std::size_t getFragmentCount() const { return fragments_.size(); }
    mw::Sprite* getFragment(std::size_t i) const { return fragments_[i].get(); }
    /// Lifetime of fragment i, milliseconds.
    float getLifetime(std::size_t i) const { return lifetimes_[i]; }
    /// Current scale of fragment i.
    float getFragmentScale(std::size_t i) const { return scales_[i]; }

protected:
    Particle() = default;
    ~Particle() override = default;

private:
    bool initWithImage(const mw::Vec2& origin, int count, const std::vector<std::string>& imageNames,
                       ParticleDirection direction, float scale);

    mw::RefPtr<mw::SpriteBatchNode> batch_;
    std::vector<mw::RefPtr<mw::Sprite>> sourceSprites_;
    std::vector<mw::RefPtr<mw::Sprite>> fragments_;
    std::vector<mw::Vec2> directions_;
    std::vector<mw::Vec2> positions_;
    std::vector<float> lifetimes_;  // ms
    std::vector<float> scales_;
    std::vector<float> speeds_;     // points per tick
    std::vector<float> rotations_;  // degrees
    mw::Vec2 origin_;
    ParticleDirection direction_ = ParticleDirectionAll;
    int count_ = 0;
    float scale_ = 1.0f;
    bool goingOn_ = false;
};
