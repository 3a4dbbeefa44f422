#pragma once

#include "engine/scene/Node.h"

namespace mw {

/// The root of what is on the stage. Content size is the window size, anchor
/// point (0, 0), origin at its position.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
    ~Scene() override;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
