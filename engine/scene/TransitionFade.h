#pragma once

#include "engine/math/Color.h"
#include "engine/scene/TransitionScene.h"

namespace mw {

/// A fade through a colour: over the first half of the duration the outgoing
/// scene fades to the colour, over the second half the incoming scene fades in
/// from it.
class TransitionFade : public TransitionScene {
public:
    /// Fade of seconds into scene through color (black by default). Null when
    /// scene is null or already running.
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color = Color3B::black());

    using TransitionScene::init;
    bool init(float seconds, Scene* scene, const Color3B& color);
    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;
    ~TransitionFade() override = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    Color3B color_;
};

} // namespace mw
