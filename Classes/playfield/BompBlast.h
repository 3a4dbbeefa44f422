#pragma once

#include <box2d/box2d.h>

/// The push of a bomb going off.
///
/// Every other dynamic body that carries user data and whose origin lies
/// closer than the blast radius to the bomb's origin gets an impulse away from
/// the bomb of (1 − distance ÷ radius) × kStrength N·s, with any downward
/// part cut to zero, applied at the body's origin; every body in reach is woken. Bodies at
/// the radius or beyond, and bodies straight below the bomb, are not pushed.
class BompBlast {
public:
    /// Impulse at distance 0, N·s.
    static constexpr float kStrength = 120.0f;

    /// The impulse, N·s, for a body whose origin is offset (metres) from the
    /// bomb's origin; zero outside radius metres.
    static b2Vec2 impulseFor(const b2Vec2& offset, float radius);

    /// Pushes every body of world near bomb (which is not pushed itself).
    static void apply(b2World* world, const b2Body* bomb, float radius);
};
