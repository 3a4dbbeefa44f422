#pragma once

#include "engine/actions/ActionInterval.h"

namespace mw {

/// Takes the node's opacity from 255 down to 0 over seconds.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }

    void update(float t) override;
    /// A FadeIn of the same length.
    ActionInterval* reverse() const override;

protected:
    FadeOut() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
