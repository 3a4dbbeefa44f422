#include "engine/scene/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/RenderContext.h"

namespace mw {

namespace {

std::uint8_t toByte(float unit)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(unsigned int totalParticles)
{
    return createAutoreleased<ParticleSystemQuad>(totalParticles);
}

void ParticleSystemQuad::draw(RenderContext& context, const AffineTransform& toFrame)
{
    const auto& particles = getParticles();
    if (particles.empty()) {
        return;
    }
    Texture2D* texture = getTexture();
    const TextureId textureId = texture ? texture->getName() : 0;
    BlendMode mode = BlendMode::Alpha;
    if (isBlendAdditive()) {
        mode = BlendMode::Additive;
    } else if (texture && texture->hasPremultipliedAlpha()) {
        mode = BlendMode::Premultiplied;
    }

    // Free particles are anchored in world space: map them back through the
    // node's own chain so they stay where they were emitted.
    const AffineTransform originToNode = originToNodeTransform(getNodeToWorldTransform());
    const Color3B tint = getColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
    // Corner offsets of a unit square in the quad order bottom-left, bottom-right,
    // top-left, top-right, and their texture coordinates (v runs down the image).
    constexpr float cornerX[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    constexpr float cornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    constexpr float cornerU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    constexpr float cornerV[4] = {1.0f, 1.0f, 0.0f, 0.0f};

    for (const Particle& p : particles) {
        const Vec2 centre = originToNode.apply(p.origin) + p.pos;
        const float radians = p.rotation * kDegreesToRadians;
        // Clockwise rotation in a y-up space.
        const float cosA = std::cos(radians) * p.size;
        const float sinA = std::sin(radians) * p.size;
        const std::uint8_t r = toByte(p.color.r * tint.r / 255.0f);
        const std::uint8_t g = toByte(p.color.g * tint.g / 255.0f);
        const std::uint8_t b = toByte(p.color.b * tint.b / 255.0f);
        const std::uint8_t a = toByte(p.color.a * opacity);
        Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 local(centre.x + cornerX[i] * cosA + cornerY[i] * sinA,
                             centre.y - cornerX[i] * sinA + cornerY[i] * cosA);
            const Vec2 pixel = toFrame.apply(local);
            quad[i] = Vertex{pixel.x, pixel.y, r, g, b, a, cornerU[i], cornerV[i]};
        }
        context.addQuad(textureId, mode, quad);
    }
}

} // namespace mw
