#pragma once

/// How the physics world meets the screen: Box2D works in metres and radians
/// (counter-clockwise), the screen in design points and sprite rotations in
/// degrees (clockwise). The play field, its pieces and the level tool all
/// convert with these.
struct PhysicsUnits {
    /// Design points in one metre.
    static constexpr float kPointsPerMetre = 32.0f;
    /// Degrees in one radian.
    static constexpr float kDegreesPerRadian = 57.29578f;
    /// A body angle (radians, counter-clockwise) times this is its sprite's
    /// rotation (degrees, clockwise).
    static constexpr float kBodyAngleToSpriteRotation = -kDegreesPerRadian;
};
