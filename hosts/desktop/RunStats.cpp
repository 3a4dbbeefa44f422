#include "RunStats.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

void RunStats::addFrame(long long tick, double seconds)
{
    ticks_ = tick + 1;
    if (seconds > longest_ || longestTick_ < 0) {
        longest_ = seconds;
        longestTick_ = tick;
    }
}

std::string RunStats::summary() const
{
    std::string text = mw::formatString("run: %lld ticks, longest frame %.1f ms (tick %lld)", ticks_,
                                        longest_ * 1000.0, longestTick_);
    const std::optional<long> resident = memoryKilobytes("VmRSS");
    const std::optional<long> peak = memoryKilobytes("VmHWM");
    if (resident) {
        text += mw::formatString(", resident memory %.1f MB", static_cast<double>(*resident) / 1024.0);
        if (peak) {
            text += mw::formatString(" (peak %.1f MB)", static_cast<double>(*peak) / 1024.0);
        }
    }
    return text;
}

std::optional<long> RunStats::memoryKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::istringstream value(line.substr(prefix.size()));
        long kilobytes = 0;
        if (value >> kilobytes) {
            return kilobytes;
        }
    }
    return std::nullopt;
}
