#pragma once

namespace mw {
class Ref;
}

/// Told by the locked-level message box at the touch that closes it, before it has faded out; sender is the box.
class MessageBoxSceenDissmissDelegate {
public:
    virtual ~MessageBoxSceenDissmissDelegate() = default;
    virtual void MessageBoxSceenDissmissed(mw::Ref* sender) {}
};
