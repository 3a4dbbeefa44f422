#pragma once

#include "engine/actions/ActionInterval.h"

namespace mw {

/// Takes the node's opacity from 0 up to 255 over seconds.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }

    void update(float t) override;
    /// A FadeOut of the same length.
    ActionInterval* reverse() const override;

protected:
    FadeIn() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
};

} // namespace mw
