#pragma once

namespace mw {

/// The wall clock a host's frame loop runs on. The steady clock in play;
/// tests drive a loop with a clock of their own.
class FrameClock {
public:
    virtual ~FrameClock() = default;

    /// Seconds since some fixed moment; never goes backwards.
    virtual double nowSeconds() = 0;

    /// Waits about seconds (nothing when it is not positive).
    virtual void sleepFor(double seconds) = 0;
};

} // namespace mw
