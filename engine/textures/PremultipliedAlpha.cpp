#include "engine/textures/PremultipliedAlpha.h"

#include <algorithm>
#include <array>

namespace mw {
namespace {

// straight[a · 256 + c]: channel c of a premultiplied pixel of alpha a, straight.
// A division per channel costs more than the rest of an upload together.
using Table = std::array<std::uint8_t, 256 * 256>;

const Table& straightTable()
{
    static const Table table = [] {
        Table built{};
        for (int a = 1; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) {
                built[static_cast<std::size_t>(a * 256 + c)] =
                    static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
            }
        }
        return built;
    }();
    return table;
}

} // namespace

void PremultipliedAlpha::premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        const std::uint8_t a = in[3];
        out[0] = multiply(in[0], a);
        out[1] = multiply(in[1], a);
        out[2] = multiply(in[2], a);
        out[3] = a;
    }
}

void PremultipliedAlpha::unpremultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels)
{
    const Table& table = straightTable();
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        const std::uint8_t a = in[3];
        // Row 0 of the table is all zeros: alpha 0 needs no test.
        const std::uint8_t* row = &table[static_cast<std::size_t>(a) * 256];
        out[0] = row[in[0]];
        out[1] = row[in[1]];
        out[2] = row[in[2]];
        out[3] = a;
    }
}

} // namespace mw
