#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace mw {

AutoreleasePool& AutoreleasePool::getInstance()
{
    // Never destroyed: objects still waiting at exit stay reachable rather
    // than being released after the singletons they may use are gone.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    objects_.push_back(object);
}

void AutoreleasePool::drain()
{
    // A destructor may autorelease more objects; keep going until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace mw
