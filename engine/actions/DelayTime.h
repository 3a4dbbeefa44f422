#pragma once

#include "engine/actions/ActionInterval.h"

namespace mw {

/// Does nothing for seconds (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }
    /// Another delay of the same length.
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
