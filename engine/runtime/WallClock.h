#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace mw {

/// The time of day as the game sees it. Normally the system clock; a headless
/// run fixes it (from its seed) so that everything derived from the time —
/// the random seed above all — is the same on every run.
class WallClock {
public:
    /// Seconds since the Unix epoch, or the fixed value when one is set.
    static std::int64_t nowSeconds();

    /// The calendar time of nowSeconds(): the local time of the system clock,
    /// or the fixed value read as UTC, so a run with a fixed clock stamps the
    /// same date on every machine and in every time zone.
    static std::tm calendarTime();

    /// Fixes the clock at seconds; nullopt returns to the system clock.
    static void setFixedSeconds(std::optional<std::int64_t> seconds);
};

} // namespace mw
