#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

#include "playfield/BimbleAnimation.h"
#include "playfield/PhysicsSprite.h"

/// A cage holding one or more characters: a sprite on a dynamic bullet body
/// (the block shapes of `PieceBody`, plus a narrow T for 2 × 3), with a face
/// per character and an overlay drawn above the faces. Each tick the faces
/// struggle while the cage moves and rest when it is still, and stay upright
/// while it turns.
class Bimble : public PhysicsSprite {
public:
    static constexpr int kTagBimble = 10004;
    /// Angular (rad/s) or vertical (m/s) speed above which the cage counts as moving.
    static constexpr float kMovingSpeed = 0.04f;

    /// A cage of widthRatio × heightRatio grid units centred at position
    /// (design points), turned rotation degrees clockwise, with its body in
    /// world, made with setup. Autoreleased; null when its frame "cage_W_H.png" is missing.
    static Bimble* Create(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                          const mw::Vec2& position, float rotation);

    /// Creates and places the faces for the cage's size, turned upright against the cage's rotation.
    void addBimbleAnimation();

    b2Body* getBimbleBody() const { return getBody(); }
    void setBimbleBody(b2Body* body) { setBody(body); }
    int getWidthRatio() const { return widthRatio_; }
    int getHeightRatio() const { return heightRatio_; }
    /// The faces, in creation order.
    const std::vector<mw::RefPtr<BimbleAnimation>>& getFaces() const { return faces_; }
    /// One offset per face, points from the cage's centre.
    const std::vector<mw::Vec2>& getFaceOffsets() const { return faceOffsets_; }

    /// Face styles, upright faces and the level-23 rule; called by the play field every tick.
    void update(float dt) override;

protected:
    Bimble() = default;
    ~Bimble() override = default;

private:
    bool initWithWord(b2World* world, const Setup& setup, int widthRatio, int heightRatio,
                      const mw::Vec2& position, float rotation);

    b2World* world_ = nullptr;  // not owned
    std::string overlayName_;
    std::string cageName_;
    std::vector<mw::RefPtr<BimbleAnimation>> faces_;
    std::vector<mw::Vec2> faceOffsets_;
    int widthRatio_ = 0;
    int heightRatio_ = 0;
};
