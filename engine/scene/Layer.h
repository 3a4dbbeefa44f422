#pragma once

#include <vector>

#include "engine/runtime/BackKeyTarget.h"
#include "engine/runtime/TouchTarget.h"
#include "engine/scene/Node.h"

namespace mw {

/// A full-screen node that can take touches and the Back key.
///
/// A layer's content size is the window size (design points), its anchor point
/// (0, 0), and its origin sits at its position. Touch and Back-key handlers are
/// registered while the layer is on the stage and the matching flag is on.
class Layer : public Node, public TouchTarget, public BackKeyTarget {
public:
    static Layer* create();
    bool init() override;

    /// Turns touch input on or off (takes effect at once when running).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Registers this layer with the director's touch dispatcher. The default
    /// registers a set-based handler with priority 0; override it to register a
    /// targeted handler (`addTargetedDelegate(this, priority, swallows)`).
    virtual void registerWithTouchDispatcher();

    /// Turns the Back key on or off (takes effect at once when running).
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer();
    ~Layer() override;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    void unregisterTouch();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

} // namespace mw
