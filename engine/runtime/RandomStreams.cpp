#include "engine/runtime/RandomStreams.h"

#include <array>
#include <random>

namespace mw {

namespace {

constexpr std::size_t kConsumers = static_cast<std::size_t>(RandomConsumer::SaveHeaders) + 1;

std::uint64_t derivedSeed(RandomConsumer consumer, std::uint64_t hostSeed)
{
    return RandomStream::mix(hostSeed ^ RandomStream::mix(static_cast<std::uint64_t>(consumer) + 1));
}

// Every stream starts from one made-up seed until a host seeds them.
struct Streams {
    Streams()
    {
        std::random_device device;
        const std::uint64_t madeUp = (std::uint64_t{device()} << 32) ^ device();
        for (std::size_t i = 0; i < kConsumers; ++i) {
            all[i].seed(derivedSeed(static_cast<RandomConsumer>(i), madeUp));
        }
    }
    std::array<RandomStream, kConsumers> all;
};

std::array<RandomStream, kConsumers>& streams()
{
    static Streams made;
    return made.all;
}

} // namespace

void RandomStreams::seedAll(std::uint64_t hostSeed)
{
    for (std::size_t i = 0; i < kConsumers; ++i) {
        seed(static_cast<RandomConsumer>(i), hostSeed);
    }
}

void RandomStreams::seed(RandomConsumer consumer, std::uint64_t hostSeed)
{
    stream(consumer).seed(derivedSeed(consumer, hostSeed));
}

RandomStream& RandomStreams::stream(RandomConsumer consumer)
{
    return streams()[static_cast<std::size_t>(consumer)];
}

} // namespace mw
