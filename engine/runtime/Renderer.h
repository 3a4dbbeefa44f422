#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Size.h"

namespace mw {

/// Handle of a texture owned by a renderer; 0 means "no texture" (solid colour).
using TextureId = std::uint32_t;

/// How a batch is blended over what is already drawn.
enum class BlendMode {
    Alpha,    ///< result = src·a + dst·(1 − a), for straight-alpha textures and colours
    Premultiplied, ///< result = src + dst·(1 − a), for premultiplied textures
    Additive, ///< result = src·a + dst, for glowing particles
};

/// One vertex of a textured triangle.
/// x, y: output pixels, origin at the top-left corner of the frame, y down.
/// r, g, b, a: vertex colour multiplied into the texel (straight alpha, 0–255).
/// u, v: texture coordinates, 0–1, origin at the top-left texel.
struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

/// The drawing surface the engine renders into. The director calls
/// `beginFrame`, any number of `drawTriangles` (one per batch of one texture and
/// blend mode), then `endFrame`. Implementations: the SDL renderer (window or
/// off screen) and a null renderer for tests.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Uploads an RGBA8888 image (rows top to bottom, width·4 bytes each).
    /// premultiplied tells whether colour channels are already multiplied by alpha;
    /// the renderer draws it correctly either way. Returns 0 on failure.
    virtual TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied) = 0;

    /// Frees a texture; unknown ids and 0 are ignored.
    virtual void destroyTexture(TextureId texture) = 0;

    /// Starts a frame cleared to colour.
    virtual void beginFrame(Color4B clear) = 0;

    /// Draws indexed triangles. texture 0 draws the vertex colours alone.
    /// A texture created premultiplied is drawn premultiplied whatever mode says,
    /// except Additive.
    virtual void drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;

    /// Ends the frame and presents it (if there is a screen).
    virtual void endFrame() = 0;

    /// Size of the drawable in pixels.
    virtual Size getOutputSize() const = 0;

    /// Reads the last finished frame as RGBA8888, rows top to bottom.
    /// Returns false when the renderer cannot read back.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
};

} // namespace mw
