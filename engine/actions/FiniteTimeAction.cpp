/*
 * Supplies the fallback reverse for actions that do not override it.
 */
#include "engine/actions/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace mw {

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    MW_LOGW("this action cannot be reversed");
    return nullptr;
}

} // namespace mw
