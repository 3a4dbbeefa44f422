#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include "playfield/Config.h"

/// A fly buzzing about a point in a night scenery: its sprite flaps between
/// "play_night_fly_1" and "play_night_fly_2" (0.1 s each) and, while the fly
/// is on the stage, moves one velocity step every 1/60 s. It hovers in place
/// for its first 2 seconds; then every 2 seconds it picks a new velocity of
/// 0.2 × (x, y) points per step with x and y whole numbers from −2 to 1 drawn
/// through `Config::getRandomNumber` ((0, 0) becomes (1, 1)). Whenever it is
/// more than 20 points from home along an axis and still heading away, that
/// component turns back, so it never strays more than 20 points plus one step.
/// The node itself stays at (0, 0); the sprite moves in the parent's space.
class Mosquito : public mw::Node {
public:
    static constexpr float kFrameDelay = 0.1f;        // seconds per flap frame
    static constexpr float kDirectionInterval = 2.0f; // seconds between new velocities
    static constexpr float kSpeedFactor = 0.2f;       // points per step per unit drawn
    static constexpr float kRange = 20.0f;            // points from home along each axis
    static constexpr float kStepSeconds = 1.0f / 60.0f;

    /// A fly at home position (design points) drawing its velocities from
    /// config (required, retained). Autoreleased; null when the fly frame is
    /// missing.
    static Mosquito* create(const mw::Vec2& position, Config* config);

    /// One step (dt seconds since the last one): count the direction timer
    /// down or draw a new velocity, turn back at the edge of the range, move.
    void update(float dt) override;
    /// Starts the steps.
    void onEnter() override;
    /// Stops the steps.
    void onExit() override;

    mw::Sprite* getSprite() const { return sprite_.get(); }
    mw::Vec2 getHome() const { return home_; }
    /// Points per step.
    mw::Vec2 getVelocity() const { return velocity_; }
    /// Seconds until the next velocity is drawn.
    float getDirectionTimer() const { return directionTimer_; }

protected:
    Mosquito() = default;
    ~Mosquito() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

private:
    using mw::Node::init;
    bool init(const mw::Vec2& position, Config* config);
    void drawVelocity();
    /// The velocity component v at coordinate p, home h: turned back when past the range and heading away.
    static float turnBack(float v, float p, float h);

    mw::RefPtr<mw::Sprite> sprite_;
    mw::RefPtr<Config> config_;
    float directionTimer_ = kDirectionInterval;
    mw::Vec2 velocity_;
    mw::Vec2 home_;
};
