#include "engine/base/Ref.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace mw {

Ref::~Ref() = default;

void Ref::retain()
{
    MW_ASSERT(referenceCount_ > 0, "retain of a destroyed object");
    ++referenceCount_;
}

void Ref::release()
{
    MW_ASSERT(referenceCount_ > 0, "release of a destroyed object");
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

} // namespace mw
