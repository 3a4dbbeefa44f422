#include "engine/actions/ActionInstant.h"

#include "engine/base/Log.h"

namespace mw {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float)
{
    done_ = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const
{
    MW_LOGW("this action cannot be reversed");
    return nullptr;
}

} // namespace mw
