/*
 * Runs a stored callback from update; both create overloads end in one function that takes the
 * node.
 */
#include "engine/actions/CallFunc.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace mw {

CallFunc* CallFunc::create(std::function<void()> function)
{
    // An empty function must stay empty: wrapped in the lambda it would look callable, pass the
    // check in update and throw when called.
    if (!function) {
        return create(std::function<void(Node*)>());
    }
    return create(std::function<void(Node*)>([f = std::move(function)](Node*) { f(); }));
}

CallFunc* CallFunc::create(std::function<void(Node*)> function)
{
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void(Node*)> function)
{
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float)
{
    if (function_) {
        const RefPtr<Node> keep(target_);
        function_(target_);
    }
}

CallFunc* CallFunc::reverse() const { return create(function_); }

} // namespace mw
