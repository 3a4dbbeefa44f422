#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mw {

/// Inflates whole zlib streams held in memory with libdeflate (several
/// times zlib's speed on the game's textures). Any thread.
class ZlibInflater {
public:
    /// Inflates the stream data[0, size) into out, which must come out exactly
    /// full (its size is the length expected), the checksum checked. false
    /// with a reason when the stream is corrupt, shorter or longer.
    static bool inflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& error);

private:
    ZlibInflater() = delete;
};

} // namespace mw
