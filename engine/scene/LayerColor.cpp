/*
 * Fills a rectangle with one colour by sending a single quad to the render context. The colour is
 * split at init into the node's colour and opacity, and draw reads both back each time, so later
 * changes to either show without further work.
 */
#include "engine/scene/LayerColor.h"

#include "engine/runtime/Director.h"
#include "engine/scene/RenderContext.h"

namespace mw {

LayerColor* LayerColor::create(const Color4B& color)
{
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createAutoreleased<LayerColor>(color, width, height);
}

// The no-argument form gives a transparent layer of zero size, which draw skips.
bool LayerColor::init() { return init(Color4B{0, 0, 0, 0}, 0.0f, 0.0f); }

bool LayerColor::init(const Color4B& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    setCascadeOpacityEnabled(false);
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set, so it must come after that call.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderContext& context, const AffineTransform& toFrame)
{
    const Size& size = getContentSize();
    // Node::visit works this value out just before it calls draw.
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0 || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    const Color3B& c = getColor();
    // The corners go row by row, not round the edge: both at y = 0 first, then both at full
    // height.
    const Vec2 corners[4] = {toFrame.apply({0, 0}), toFrame.apply({size.width, 0}), toFrame.apply({0, size.height}),
                             toFrame.apply({size.width, size.height})};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = Vertex{corners[i].x, corners[i].y, c.r, c.g, c.b, alpha, 0.0f, 0.0f};
    }
    context.addQuad(0, BlendMode::Alpha, quad);
}

} // namespace mw
