#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"

namespace mw {

/// A layer filled with one colour. The colour's alpha is the layer's opacity;
/// it is the layer's own fill only and does not cascade to its children.
class LayerColor : public Layer {
public:
    /// A layer of the window size filled with color.
    static LayerColor* create(const Color4B& color);
    /// A layer of width × height points filled with color.
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color, float width, float height);

    void draw(RenderContext& context, const AffineTransform& toFrame) override;

protected:
    LayerColor() = default;
    ~LayerColor() override = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
