#pragma once

#include <cstdint>

#include <box2d/box2d.h>

/// Builds the Box2D body of a play piece (block, cage or bomb) from its size in
/// grid units.
///
/// Units: positions in design points on input (32 points make one metre),
/// body quantities in metres, kilograms and radians. Every piece is a dynamic
/// bullet body that may sleep; its fixtures are chosen by size (circle,
/// box, triangle, T or L shape, or none at all for sizes without a shape), and
/// its mass is then set to one mass per grid unit (one unit only for the 4 × 4
/// and 3 × 3 pieces) with the centre of mass at the body origin.
class PieceBody {
public:
    enum class Kind { Wood, Cage, Bomb };

    struct Params {
        Kind kind = Kind::Wood;
        int widthRatio = 1;           ///< grid units
        int heightRatio = 1;          ///< grid units
        float gridWidth = 40.0f;      ///< one grid unit, points
        float gridHeight = 40.0f;     ///< one grid unit, points
        float massPerUnit = 10.0f;    ///< kilograms per grid unit
        float x = 0.0f;               ///< centre, design points
        float y = 0.0f;               ///< centre, design points
        float rotation = 0.0f;        ///< degrees, clockwise on screen
        std::uintptr_t userData = 0;  ///< stored as the body's user data
    };

    /// Degrees (clockwise on screen) to radians (counter-clockwise in the world).
    static constexpr float kDegreesToRadians = 0.017453292f;

    /// Creates the body in world (which owns it) and returns it.
    static b2Body* create(b2World* world, const Params& params);

    /// The mass a piece of this size is given, kilograms.
    static float massFor(int widthRatio, int heightRatio, float massPerUnit);

    /// Whether a piece of this kind and size gets any fixture.
    static bool hasShape(Kind kind, int widthRatio, int heightRatio);

    /// Angular damping of a piece of this size.
    static float angularDampingFor(int widthRatio, int heightRatio);
};
