#pragma once

#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderContext.h"

namespace testsupport {

/// Draws node (its points taken as output pixels) into a null renderer and
/// returns the batches it received.
inline std::vector<mw::NullRenderer::DrawCall> drawCalls(mw::Node* node)
{
    mw::NullRenderer renderer;
    renderer.beginFrame(mw::Color4B{});
    mw::RenderContext context;
    context.begin(&renderer);
    node->visit(context, mw::AffineTransform::identity());
    context.end();
    return renderer.getDrawCalls();
}

} // namespace testsupport
