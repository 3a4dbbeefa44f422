#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// A point emitter: spawns particles at a steady rate, moves each one through its
/// life and lets it fade, shrink and spin from its start values to its end values.
/// This class holds the settings and the simulation; `ParticleSystemQuad` draws
/// each particle as a textured square.
///
/// Units: positions, sizes and speeds in points (points per second, points per
/// second²), angles and spins in degrees (angles counter-clockwise from +x,
/// spins clockwise like node rotation), times in seconds, colours 0–1.
/// Every "variance" widens its value by a uniform amount in [−variance, +variance],
/// drawn per particle at birth.
///
/// The system simulates while it is on the stage (it schedules its own update in
/// `onEnter`). Random draws come from the system's own 48-bit generator, seeded
/// from the particles' stream (`RandomStreams`) when the system is built, so a
/// run whose host seeded the streams is reproducible; `setRandomSeed` fixes it directly.
class ParticleSystem : public Node {
public:
    /// How particles move.
    enum class Mode {
        Gravity, ///< launched along angle at speed, then pulled by gravity and the radial/tangential accelerations
        Radius,  ///< orbit the emitter, radius going from start to end while the angle turns
    };

    /// Which frame the particles live in once emitted.
    enum class PositionType {
        Free,     ///< world: moving the emitter (or its parents) leaves emitted particles where they are
        Relative, ///< the parent: moving the emitter leaves them, moving its parent carries them
        Grouped,  ///< the emitter: they move with it
    };

    /// Duration of a system that emits until stopped.
    static constexpr float kDurationInfinity = -1.0f;
    /// End size meaning "keep the start size".
    static constexpr float kEndSizeEqualToStartSize = -1.0f;
    /// End radius meaning "keep the start radius".
    static constexpr float kEndRadiusEqualToStartRadius = -1.0f;

    /// The state of one live particle. origin is the emitter's place at the
    /// particle's birth in the frame its PositionType names (world, parent, or
    /// (0, 0) when grouped); pos is the particle's offset from it in the emitter's
    /// axes. The other fields are current values and their changes per second.
    struct Particle {
        Vec2 origin;
        Vec2 pos;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius mode: the orbit's centre (in the emitter's axes) and angle in radians.
        Vec2 centre;
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    // ---- life of the system ------------------------------------------------------

    /// True while the system still emits (false after `stopSystem` or once the duration ran out).
    bool isActive() const { return active_; }
    /// Stops emitting; live particles play out their lives.
    void stopSystem();
    /// Removes every particle and starts emitting again from time 0.
    void resetSystem();
    /// True when as many particles are alive as the system can hold.
    bool isFull() const { return particles_.size() >= totalParticles_; }
    /// Number of live particles.
    unsigned int getParticleCount() const { return static_cast<unsigned int>(particles_.size()); }
    /// Live particles, for drawing and inspection.
    const std::vector<Particle>& getParticles() const { return particles_; }
    /// Advances the simulation by dt seconds: emits, moves, ages and retires particles;
    /// a finished system set to auto-remove takes itself off its parent here.
    void update(float dt) override;

    // ---- settings ------------------------------------------------------------------

    /// When true, the system removes itself from its parent (with clean-up) once it
    /// has stopped emitting and its last particle has died. Default false.
    void setAutoRemoveOnFinish(bool value) { autoRemoveOnFinish_ = value; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    /// Capacity: at most this many particles are alive at once. Shrinking it drops
    /// the newest particles beyond the new capacity.
    void setTotalParticles(unsigned int count);
    unsigned int getTotalParticles() const { return totalParticles_; }
    /// Particles born per second (0: none).
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    /// Seconds of emission, or kDurationInfinity.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    /// Seconds since the system started emitting.
    float getElapsed() const { return elapsed_; }

    void setEmitterMode(Mode mode) { mode_ = mode; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    /// Where particles are born, in the emitter's own space (default (0, 0)), and
    /// the spread around it per axis.
    void setSourcePosition(Vec2 p) { sourcePosition_ = p; }
    Vec2 getSourcePosition() const { return sourcePosition_; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }

    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }

    /// Launch direction (gravity mode) or starting angle around the emitter (radius mode).
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }

    /// Square side in points at birth and at death (end may be kEndSizeEqualToStartSize).
    /// Sizes never go below 0.
    void setStartSize(float points) { startSize_ = points; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float points) { startSizeVar_ = points; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float points) { endSize_ = points; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float points) { endSizeVar_ = points; }
    float getEndSizeVar() const { return endSizeVar_; }

    /// Rotation of a particle's square at birth and at death, degrees clockwise.
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    float getEndSpinVar() const { return endSpinVar_; }

    /// Colour at birth and at death; each channel is clamped to 0–1 after the variance.
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F getStartColorVar() const { return startColorVar_; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getEndColor() const { return endColor_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getEndColorVar() const { return endColorVar_; }

    /// Gravity mode: constant acceleration (points/s²), launch speed (points/s), and
    /// accelerations away from the emission point (radial) and around it (tangential,
    /// counter-clockwise positive).
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    /// Radius mode: distance from the emission point at birth and at death (end may
    /// be kEndRadiusEqualToStartRadius), and turning speed in degrees per second
    /// (counter-clockwise positive).
    void setStartRadius(float points) { startRadius_ = points; }
    float getStartRadius() const { return startRadius_; }
    void setStartRadiusVar(float points) { startRadiusVar_ = points; }
    float getStartRadiusVar() const { return startRadiusVar_; }
    void setEndRadius(float points) { endRadius_ = points; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadiusVar(float points) { endRadiusVar_ = points; }
    float getEndRadiusVar() const { return endRadiusVar_; }
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }

    /// Image of each particle (retained; null draws plain coloured squares).
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    /// Additive blending (glow) instead of normal alpha blending. Default false.
    void setBlendAdditive(bool additive) { blendAdditive_ = additive; }
    bool isBlendAdditive() const { return blendAdditive_; }

    /// Restarts the system's random generator from seed (same seed, same particles).
    void setRandomSeed(long seed);

    void onEnter() override;
    void onExit() override;

protected:
    ParticleSystem() = default;
    /// Sets the capacity and starts active with infinite duration and zeroed settings.
    bool initWithTotalParticles(unsigned int count);

    /// Maps a particle's origin into the emitter's own space, given the emitter's
    /// node-to-world transform; a particle is drawn at map(origin) + pos.
    AffineTransform originToNodeTransform(const AffineTransform& nodeToWorld) const;

private:
    /// The emitter's place now, in the frame of the current position type.
    Vec2 emissionOrigin() const;
    void addParticle(Vec2 origin);
    /// Uniform in [−1, 1].
    float randomMinus1To1();

    std::vector<Particle> particles_;
    unsigned int totalParticles_ = 0;
    float emissionRate_ = 0.0f;
    float emitCounter_ = 0.0f;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0.0f;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    Mode mode_ = Mode::Gravity;
    PositionType positionType_ = PositionType::Free;

    Vec2 sourcePosition_;
    Vec2 posVar_;
    float life_ = 0.0f, lifeVar_ = 0.0f;
    float angle_ = 0.0f, angleVar_ = 0.0f;
    float startSize_ = 0.0f, startSizeVar_ = 0.0f;
    float endSize_ = 0.0f, endSizeVar_ = 0.0f;
    float startSpin_ = 0.0f, startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f, endSpinVar_ = 0.0f;
    Color4F startColor_, startColorVar_{0, 0, 0, 0};
    Color4F endColor_, endColorVar_{0, 0, 0, 0};

    Vec2 gravity_;
    float speed_ = 0.0f, speedVar_ = 0.0f;
    float radialAccel_ = 0.0f, radialAccelVar_ = 0.0f;
    float tangentialAccel_ = 0.0f, tangentialAccelVar_ = 0.0f;

    float startRadius_ = 0.0f, startRadiusVar_ = 0.0f;
    float endRadius_ = 0.0f, endRadiusVar_ = 0.0f;
    float rotatePerSecond_ = 0.0f, rotatePerSecondVar_ = 0.0f;

    RefPtr<Texture2D> texture_;
    bool blendAdditive_ = false;
    unsigned short randomState_[3] = {0, 0, 0};
};

} // namespace mw
