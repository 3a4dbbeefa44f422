// libFuzzer target: the property-list reader over arbitrary bytes. Nothing
// may crash or grow without bound.

#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/base/Ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    mw::PlistReader::parse(data, size, &error);
    return 0;
}
