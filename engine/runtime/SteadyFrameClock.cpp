#include "engine/runtime/SteadyFrameClock.h"

#include <chrono>
#include <thread>

namespace mw {

double SteadyFrameClock::nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::sleepFor(double seconds)
{
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

} // namespace mw
