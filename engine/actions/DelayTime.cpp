/*
 * Builds pauses that carry only a duration, so reversing copies that duration.
 */
#include "engine/actions/DelayTime.h"

namespace mw {

DelayTime* DelayTime::create(float seconds) { return createAutoreleased<DelayTime>(seconds); }

DelayTime* DelayTime::reverse() const { return create(duration_); }

} // namespace mw
