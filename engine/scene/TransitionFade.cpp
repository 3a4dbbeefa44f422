/*
 * Runs a timed sequence on a coloured layer placed over both scenes: the layer fades in, the
 * scenes trade visibility behind it, the layer fades out, and finish then asks the director for
 * the incoming scene.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/LayerColor.h"

namespace mw {

namespace {
constexpr int kFadeLayerTag = 0x7ADE;
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color)
{
    return createAutoreleased<TransitionFade>(seconds, scene, color);
}

bool TransitionFade::init(float seconds, Scene* scene, const Color3B& color)
{
    if (!initWithDuration(seconds, scene)) {
        return false;
    }
    color_ = color;
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // Hidden after the base onEnter has started it, so it runs but stays unseen until the swap.
    getInScene()->setVisible(false);
    LayerColor* layer = LayerColor::create(Color4B{color_.r, color_.g, color_.b, 0});
    addChild(layer, 2, kFadeLayerTag);
    const float half = getDuration() * 0.5f;
    // With a duration of 1 second, the swap comes at 0.5 and finish at 1.0.
    layer->runAction(Sequence::create({
        FadeIn::create(half),
        CallFunc::create([this] {
            getInScene()->setVisible(true);
            // There is no outgoing scene when nothing was running at init.
            if (Scene* out = getOutScene()) {
                out->setVisible(false);
            }
        }),
        FadeOut::create(half),
        CallFunc::create([this] { finish(); }),
    }));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    removeChildByTag(kFadeLayerTag);
}

} // namespace mw
