#pragma once

#include "engine/scene/ParticleSystem.h"

namespace mw {

/// A particle system that draws every live particle as a square of its texture
/// (the whole image), centred on the particle, `size` points wide, turned by its
/// rotation and tinted by its colour, the node's colour and displayed opacity.
/// The quads go through the frame's render context, so consecutive particles and
/// sprites of the same texture and blend mode share one draw call.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// A system that holds at most totalParticles at once, active, with infinite
    /// duration and every other setting zero (white colours). Autoreleased.
    static ParticleSystemQuad* create(unsigned int totalParticles);

    void draw(RenderContext& context, const AffineTransform& toFrame) override;

protected:
    ParticleSystemQuad() = default;
    using ParticleSystem::init;
    bool init(unsigned int totalParticles) { return initWithTotalParticles(totalParticles); }
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
