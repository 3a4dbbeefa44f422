#pragma once

#include "engine/runtime/FrameClock.h"

namespace mw {

/// The system's monotonic clock (std::chrono::steady_clock).
class SteadyFrameClock : public FrameClock {
public:
    double nowSeconds() override;
    void sleepFor(double seconds) override;
};

} // namespace mw
