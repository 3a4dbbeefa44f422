/*
 * Sets opacity to 255 * t rounded to nearest, so t = 0.5 gives 128; the opacity the node had
 * before plays no part.
 */
#include "engine/actions/FadeIn.h"

#include <cmath>

#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace mw {

FadeIn* FadeIn::create(float seconds) { return createAutoreleased<FadeIn>(seconds); }

void FadeIn::update(float t)
{
    if (target_ != nullptr) {
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * t)));
    }
}

ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

} // namespace mw
