#include "engine/runtime/Touch.h"

namespace mw {

Touch* Touch::create(int id, const Vec2& location) { return createAutoreleased<Touch>(id, location); }

bool Touch::init(int id, const Vec2& location)
{
    id_ = id;
    location_ = location;
    previousLocation_ = location;
    startLocation_ = location;
    return true;
}

void Touch::moveTo(const Vec2& location)
{
    previousLocation_ = location_;
    location_ = location;
}

} // namespace mw
