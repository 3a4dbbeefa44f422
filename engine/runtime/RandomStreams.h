#pragma once

#include <cstdint>

#include "engine/runtime/RandomStream.h"

namespace mw {

/// Who draws from which stream. Each consumer has its own, so a new draw in
/// one place never shifts the numbers another place sees.
enum class RandomConsumer {
    Particles,   ///< the seeds of particle systems
    Game,        ///< the game's `Config::getRandomNumber` (scenery, screens, promotion)
    Simulation,  ///< the play field (debris, piece looks, the characters' calls)
    SaveHeaders, ///< the encryption headers of save archives
};

/// The engine's random streams, one per consumer, each derived from the host's
/// seed. Until a host seeds them they start from a seed the system makes up
/// (std::random_device, once per process), so unseeded runs differ.
class RandomStreams {
public:
    /// Seeds every stream from hostSeed (each consumer gets its own value).
    static void seedAll(std::uint64_t hostSeed);
    /// Seeds one consumer's stream as seedAll(hostSeed) would.
    static void seed(RandomConsumer consumer, std::uint64_t hostSeed);
    /// The consumer's stream; lives as long as the process.
    static RandomStream& stream(RandomConsumer consumer);
};

} // namespace mw
