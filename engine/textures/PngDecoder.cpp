#include "engine/textures/PngDecoder.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/textures/ZlibInflater.h"

namespace mw {
namespace {

constexpr std::size_t kIhdrEnd = 33; // signature, IHDR length, type, 13 bytes of header, CRC

std::uint32_t readBe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The Paeth predictor written as |p − a| = |b − c|, |p − b| = |a − c| and
// |p − c| = |a + b − 2c|, which compilers turn into selects.
std::uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Paeth rows pixel by pixel: each channel's left and upper-left bytes stay
// in registers, and the channels' chains run side by side.
template <std::size_t Bpp>
void unpaeth(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes)
{
    int left[Bpp];
    int upLeft[Bpp];
    for (std::size_t k = 0; k < Bpp; ++k) {
        row[k] = static_cast<std::uint8_t>(row[k] + prior[k]);
        left[k] = row[k];
        upLeft[k] = prior[k];
    }
    for (std::size_t i = Bpp; i < bytes; i += Bpp) {
        for (std::size_t k = 0; k < Bpp; ++k) {
            const int up = prior[i + k];
            const std::uint8_t value = static_cast<std::uint8_t>(row[i + k] + paeth(left[k], up, upLeft[k]));
            row[i + k] = value;
            left[k] = value;
            upLeft[k] = up;
        }
    }
}

// Undoes one row's filter in place; prior is the row above, unfiltered (zeros
// for the first). The first pixel has no left neighbour: its bytes are done
// apart, so the loops over the rest test nothing.
bool unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t bpp)
{
    switch (type) {
    case 0: return true;
    case 1:
        for (std::size_t i = bpp; i < bytes; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        }
        return true;
    case 2:
        for (std::size_t i = 0; i < bytes; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
        }
        return true;
    case 3:
        for (std::size_t i = 0; i < bpp; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
        }
        for (std::size_t i = bpp; i < bytes; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
        }
        return true;
    case 4:
        if (bpp == 4) {
            unpaeth<4>(row, prior, bytes);
        } else {
            unpaeth<3>(row, prior, bytes);
        }
        return true;
    default: return false;
    }
}

} // namespace

bool PngDecoder::decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
                        int& height)
{
    if (size < kIhdrEnd) {
        return false;
    }
    const std::uint32_t w = readBe32(data + 16);
    const std::uint32_t h = readBe32(data + 20);
    const std::uint8_t depth = data[24];
    const std::uint8_t colour = data[25];
    const bool methods = data[26] == 0 && data[27] == 0 && data[28] == 0; // deflate, adaptive filters, not interlaced
    if (w == 0 || h == 0 || w > 0x10000 || h > 0x10000 || depth != 8 || (colour != 6 && colour != 2) || !methods) {
        return false;
    }
    // Gather the image data; a transparent colour (tRNS) or a chunk past the
    // end is left to the full decoder.
    const std::uint8_t* single = nullptr;
    std::size_t singleBytes = 0;
    std::vector<std::uint8_t> joined;
    for (std::size_t at = kIhdrEnd; size - at >= 12;) {
        const std::uint32_t length = readBe32(data + at);
        if (length > size - at - 12) {
            return false;
        }
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = data + at + 8;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!single) {
                single = body;
                singleBytes = length;
            } else {
                if (joined.empty()) {
                    joined.assign(single, single + singleBytes);
                }
                joined.insert(joined.end(), body, body + length);
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return false;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (!single) {
        return false;
    }
    const std::size_t bpp = colour == 6 ? 4 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * bpp;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(h) * (rowBytes + 1));
    std::string error;
    if (!(joined.empty() ? ZlibInflater::inflate(single, singleBytes, raw, error)
                         : ZlibInflater::inflate(joined.data(), joined.size(), raw, error))) {
        return false;
    }
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* prior = zeros.data();
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* line = &raw[y * (rowBytes + 1)];
        if (!unfilter(line[0], line + 1, prior, rowBytes, bpp)) {
            return false;
        }
        prior = line + 1;
    }
    if (bpp == 4) {
        // Drop each row's filter byte where it stands: no second buffer.
        for (std::size_t y = 0; y < h; ++y) {
            std::memmove(&raw[y * rowBytes], &raw[y * (rowBytes + 1) + 1], rowBytes);
        }
        raw.resize(static_cast<std::size_t>(h) * rowBytes);
        rgba = std::move(raw);
    } else {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* in = &raw[y * (rowBytes + 1) + 1];
            std::uint8_t* to = &out[y * w * 4];
            for (std::size_t x = 0; x < w; ++x, in += 3, to += 4) {
                to[0] = in[0];
                to[1] = in[1];
                to[2] = in[2];
                to[3] = 255;
            }
        }
        rgba = std::move(out);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace mw
