#include "engine/runtime/RandomStream.h"

namespace mw {

namespace {
constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;
}

std::uint64_t RandomStream::mix(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

std::uint64_t RandomStream::next()
{
    return mix(state_.fetch_add(kGoldenGamma, std::memory_order_relaxed) + kGoldenGamma);
}

int RandomStream::between(int lo, int hi)
{
    if (hi == lo) {
        return hi;
    }
    const std::int64_t low = hi > lo ? lo : hi;
    const auto span = static_cast<std::uint64_t>(hi > lo ? std::int64_t{hi} - lo : std::int64_t{lo} - hi);
    // The bias of a 64-bit draw reduced to a span below 2^32 is under 2^-32.
    return static_cast<int>(low + static_cast<std::int64_t>(next() % span));
}

} // namespace mw
