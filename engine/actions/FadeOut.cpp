/*
 * Sets opacity to 255 * (1 - t) rounded to nearest, so t = 0.25 gives 191; the node's earlier
 * opacity is not read.
 */
#include "engine/actions/FadeOut.h"

#include <cmath>

#include "engine/actions/FadeIn.h"
#include "engine/scene/Node.h"

namespace mw {

FadeOut* FadeOut::create(float seconds) { return createAutoreleased<FadeOut>(seconds); }

void FadeOut::update(float t)
{
    if (target_ != nullptr) {
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - t))));
    }
}

ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

} // namespace mw
