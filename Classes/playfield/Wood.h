#pragma once

#include <string>

#include <box2d/box2d.h>

#include "engine/math/Vec2.h"

#include "playfield/PhysicsSprite.h"

/// A removable wooden block: a sprite on a dynamic bullet body built from its
/// size in grid units (see `PieceBody`). A 1 × 1 block is drawn at random as a
/// plain block, a little wooden box or a metal box; the frame decides the tag
/// the play field reads.
class Wood : public PhysicsSprite {
public:
    static constexpr int kTagWood = 10001;
    static constexpr int kTagLittleWoodBox = 10002;
    static constexpr int kTagMetalBox = 10003;

    /// A block of widthRatio × heightRatio grid units centred at position
    /// (design points), turned rotation degrees clockwise, with its body in
    /// world, made with setup. Autoreleased; null when its frame "wood_W_H[_2|_3].png" is missing.
    static Wood* Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                        const mw::Vec2& position, float rotation);

    b2Body* getWoodBody() const { return getBody(); }
    void setWoodBody(b2Body* body) { setBody(body); }
    int getWidthRatio() const { return widthRatio_; }
    int getHeightRatio() const { return heightRatio_; }
    /// The frame name, ".png" included.
    const std::string& getImageName() const { return imageName_; }

    /// The level-23 rule; called by the play field every tick.
    void update(float dt) override;

protected:
    Wood() = default;
    ~Wood() override = default;

private:
    bool initWithWord(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                      const mw::Vec2& position, float rotation);

    b2World* world_ = nullptr;  // not owned
    std::string imageName_;
    int widthRatio_ = 0;
    int heightRatio_ = 0;
};
