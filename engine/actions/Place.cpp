/*
 * Sets a stored position from update and ignores the progress value, so repeated updates give the
 * same result.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace mw {

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& position)
{
    position_ = position;
    return true;
}

void Place::update(float)
{
    if (target_ != nullptr) {
        target_->setPosition(position_);
    }
}

} // namespace mw
