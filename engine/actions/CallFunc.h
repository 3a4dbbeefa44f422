#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace mw {

/// Calls a function at once (usually as a step of a sequence). The node it
/// runs on is kept alive during the call, so the function may remove it.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    /// The function receives the node the action runs on.
    static CallFunc* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);

    void update(float t) override;
    /// Another call of the same function.
    CallFunc* reverse() const override;

protected:
    CallFunc() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    std::function<void(Node*)> function_;
};

} // namespace mw
