#pragma once

#include <box2d/box2d.h>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"

#include "playfield/PieceBody.h"

/// A sprite joined to a Box2D body: it is drawn wherever the body is, turned
/// with it, by computing its node-to-parent transform from the body on every
/// draw (`PhysicsUnits`). Without a body it is placed like any node.
///
/// The body is not owned: the world owns it. Whoever destroys the body or its
/// world clears it here first (`setBody(nullptr)`). The body's user data points
/// back at the sprite (see `fromBody`).
class PhysicsSprite : public mw::Sprite {
public:
    /// What a piece is made with: the game's `Config` and the level give it.
    struct Setup {
        /// One grid unit of a piece, points.
        mw::Size gridUnit;
        /// Mass of one grid unit, kilograms.
        float massPerUnit = 0.0f;
        /// The piece may not rise (level 23's rule, `applyLevel23Rule`).
        bool riseLimited = false;
    };

    b2Body* getBody() const { return body_; }
    /// Joins the sprite to body (null detaches it).
    void setBody(b2Body* body) { body_ = body; }

    /// The sprite stored as body's user data, or null.
    static PhysicsSprite* fromBody(const b2Body* body);
    /// The user data value that makes fromBody answer sprite.
    static std::uintptr_t userDataFor(PhysicsSprite* sprite);

    mw::AffineTransform getNodeToParentTransform() const override;

protected:
    PhysicsSprite() = default;
    ~PhysicsSprite() override = default;

    /// Builds this piece's body in world from its size in grid units (the grid
    /// unit and mass per unit from setup), joins it, keeps setup's rise limit,
    /// and places the sprite at position (design points) turned rotation
    /// degrees clockwise.
    void createPieceBody(b2World* world, const Setup& setup, PieceBody::Kind kind, int widthRatio, int heightRatio,
                         const mw::Vec2& position, float rotation);

    /// On level 23 (a rise-limited piece) no piece may rise: a vertical speed
    /// above 0.057906 m/s is cut to 0 (the horizontal speed stays). Pieces call
    /// this every tick.
    void applyLevel23Rule();

private:
    b2Body* body_ = nullptr;
    bool riseLimited_ = false;
};
