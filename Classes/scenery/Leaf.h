#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

/// A leaf falling in a day scenery: its sprite ("play_day_leaves_1") drifts in
/// a straight line from the start point to the end point at 10 points per
/// second, jumps back to the start and falls again, forever, while it turns
/// steadily by 15 degrees per second. The node itself stays at (0, 0) in its
/// parent; only its one child sprite moves, so the points are in the parent's
/// space (design points).
class Leaf : public mw::Node {
public:
    static constexpr float kFallSpeed = 10.0f;    // points per second
    static constexpr float kTurnDegrees = 45.0f;  // per turn step
    static constexpr float kTurnSeconds = 3.0f;   // length of a turn step

    /// A falling leaf from start to end (design points), already moving once
    /// it is on the stage. Autoreleased; null when the leaf frame is missing.
    static Leaf* create(const mw::Vec2& start, const mw::Vec2& end);

    /// Seconds one fall from start to end takes.
    float getFallSeconds() const;
    /// The moving sprite (owned by the leaf).
    mw::Sprite* getSprite() const { return sprite_.get(); }

    /// The stored points: position and start position are the start point,
    /// end position the end point. Setting them only stores them; the fall
    /// already running keeps its path.
    virtual mw::Vec2 getLPosition() const { return position_; }
    virtual void setLPosition(const mw::Vec2& value) { position_ = value; }
    virtual mw::Vec2 getLStartPosition() const { return startPosition_; }
    virtual void setLStartPosition(const mw::Vec2& value) { startPosition_ = value; }
    virtual mw::Vec2 getLEndPosition() const { return endPosition_; }
    virtual void setLEndPosition(const mw::Vec2& value) { endPosition_ = value; }
    /// A stored speed, (0, 0); the fall does not use it.
    virtual mw::Vec2 getLSpeed() const { return speed_; }
    virtual void setLSpeed(const mw::Vec2& value) { speed_ = value; }

protected:
    Leaf() = default;
    ~Leaf() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

private:
    using mw::Node::init;
    bool init(const mw::Vec2& start, const mw::Vec2& end);

    mw::Vec2 position_;
    mw::Vec2 startPosition_;
    mw::Vec2 endPosition_;
    mw::Vec2 speed_;
    mw::RefPtr<mw::Sprite> sprite_;
};
