#pragma once

#include <atomic>
#include <cstdint>

namespace mw {

/// One stream of pseudo-random numbers (SplitMix64): fast, 64 bits per draw,
/// the same sequence for the same seed on every machine. Draws may come from
/// any thread; each draw takes the next value of the sequence. Not for secrets.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0) : state_(seed) {}
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

    /// Starts the sequence of seed again.
    void seed(std::uint64_t seed) { state_.store(seed, std::memory_order_relaxed); }

    /// The next 64 random bits.
    std::uint64_t next();

    /// A uniform integer from lo up to but not including hi (from hi up to lo
    /// when hi < lo); hi when they are equal.
    int between(int lo, int hi);

    /// The value SplitMix64 makes of one state: also how seeds are derived.
    static std::uint64_t mix(std::uint64_t value);

private:
    std::atomic<std::uint64_t> state_;
};

} // namespace mw
