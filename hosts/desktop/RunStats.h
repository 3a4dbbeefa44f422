#pragma once

#include <optional>
#include <string>

/// What a run cost: the longest frame's wall time and the process's memory,
/// for the log line the host writes at exit.
class RunStats {
public:
    /// Counts a frame that ran up to tick and took seconds of wall time
    /// (its ticks and its drawing).
    void addFrame(long long tick, double seconds);

    long long getTicks() const { return ticks_; }
    double getLongestFrame() const { return longest_; }

    /// "run: N ticks, longest frame X ms (tick T), resident memory R MB (peak P MB)";
    /// the memory is left out where the system does not tell it.
    std::string summary() const;

    /// A "VmRSS"-style field of /proc/self/status in kilobytes, or nullopt.
    static std::optional<long> memoryKilobytes(const std::string& field);

private:
    long long ticks_ = 0;
    double longest_ = 0;
    long long longestTick_ = -1;
};
