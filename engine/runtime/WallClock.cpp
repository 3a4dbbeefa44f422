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

std::tm WallClock::calendarTime()
{
    const std::optional<std::int64_t> fixed = g_fixedSeconds;
    const auto seconds = static_cast<std::time_t>(fixed ? *fixed : std::time(nullptr));
    std::tm calendar{};
    if (fixed) {
        gmtime_r(&seconds, &calendar);
    } else {
        localtime_r(&seconds, &calendar);
    }
    return calendar;
}

void WallClock::setFixedSeconds(std::optional<std::int64_t> seconds) { g_fixedSeconds = seconds; }

} // namespace mw
