#pragma once

namespace mw {

/// Receives the device's Back key from the Back-key dispatcher.
class BackKeyTarget {
public:
    virtual ~BackKeyTarget() = default;
    virtual void keyBackClicked() {}
};

} // namespace mw
