#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mw {

/// Checks the comment header (the second packet) of an Ogg Vorbis file
/// before stb_vorbis reads it: Debian's stb_vorbis (1.22) trusts the lengths
/// in it and writes past its buffers when a damaged file gives one larger than
/// the packet. True when every length in the header lies inside the packet;
/// false, with error set, otherwise (or when the file ends first).
bool vorbisCommentHeaderIsWhole(const std::uint8_t* data, std::size_t size, std::string& error);

} // namespace mw
