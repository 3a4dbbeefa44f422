#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mw::stb {

/// Decodes a PNG to RGBA8888 (straight alpha). false with a reason on failure.
bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width, int& height,
               std::string& error);

} // namespace mw::stb
