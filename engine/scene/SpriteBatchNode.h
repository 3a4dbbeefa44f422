#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// A node that groups sprites of one texture. Quads of one texture and blend
/// mode drawn one after another are always sent to the renderer as one batch,
/// so this node mainly documents intent and keeps the texture alive (retained).
class SpriteBatchNode : public Node {
public:
    /// A batch over the image file (through the texture cache); null when it
    /// cannot be loaded. capacity is a hint for the number of children.
    static SpriteBatchNode* create(const std::string& fileName, std::size_t capacity = 29);
    /// Null when texture is null.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, std::size_t capacity = 29);

    using Node::init;
    bool init(Texture2D* texture, std::size_t capacity);
    Texture2D* getTexture() const { return texture_.get(); }

protected:
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    RefPtr<Texture2D> texture_;
};

} // namespace mw
