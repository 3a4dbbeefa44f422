#include "engine/runtime/WallClock.h"

#include <ctime>

namespace mw {

namespace {
std::optional<std::int64_t> g_fixedSeconds;
}

std::int64_t WallClock::nowSeconds()
{
    return g_fixedSeconds ? *g_fixedSeconds : static_cast<std::int64_t>(std::time(nullptr));
}

void WallClock::setFixedSeconds(std::optional<std::int64_t> seconds) { g_fixedSeconds = seconds; }

} // namespace mw
