#pragma once

#include <string>

#include <box2d/box2d.h>

#include "engine/math/Vec2.h"

#include "playfield/PhysicsSprite.h"

/// A bomb: a bouncing circle of one grid unit's mass. Only the 4 × 4 size has a
/// shape; other sizes fall through everything. Its blast is set off by the play
/// field (see `BompBlast`).
class Bomp : public PhysicsSprite {
public:
    static constexpr int kTagBomp = 10005;

    /// A bomb of widthRatio × heightRatio grid units centred at position
    /// (design points), turned rotation degrees clockwise, with its body in
    /// world, made with setup. Autoreleased; null when its frame "bomp_W_H.png" is missing.
    static Bomp* Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                        const mw::Vec2& position, float rotation);

    b2Body* getBompBody() const { return getBody(); }
    void setBompBody(b2Body* body) { setBody(body); }
    int getWidthRatio() const { return widthRatio_; }
    int getHeightRatio() const { return heightRatio_; }
    const std::string& getImageName() const { return imageName_; }

protected:
    Bomp() = default;
    ~Bomp() override = default;

private:
    bool initWithWorld(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                       const mw::Vec2& position, float rotation);

    b2World* world_ = nullptr;  // not owned
    std::string imageName_;
    int widthRatio_ = 0;
    int heightRatio_ = 0;
};
