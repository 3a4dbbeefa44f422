#pragma once

// Builders of small image files for the texture tests: a PNG encoder and a
// .pvr.ccz writer whose every field can be bent to make malformed files.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void putBe32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline void putLe32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline Bytes deflate(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

/// width × height pixels with a distinct colour per pixel and varying alpha.
inline Bytes pattern(int width, int height)
{
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(10 + x * 20));
            rgba.push_back(static_cast<std::uint8_t>(200 - y * 30));
            rgba.push_back(static_cast<std::uint8_t>(x * 7 + y * 11));
            rgba.push_back(static_cast<std::uint8_t>(255 - (x + y) * 17));
        }
    }
    return rgba;
}

/// A PNG of the given header (8-bit RGBA) whose image data are the idats
/// chunks given, in order.
inline Bytes pngWithImageData(int width, int height, const std::vector<Bytes>& idats, std::uint8_t interlace = 0)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&out](const char* type, const Bytes& body) {
        putBe32(out, static_cast<std::uint32_t>(body.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        putBe32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    Bytes header;
    putBe32(header, static_cast<std::uint32_t>(width));
    putBe32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, interlace});
    chunk("IHDR", header);
    for (const Bytes& idat : idats) {
        chunk("IDAT", idat);
    }
    chunk("IEND", {});
    return out;
}

/// The filtered rows of rgba (filter 0), as a PNG's image data holds them before deflate.
inline Bytes pngRows(int width, int height, const Bytes& rgba)
{
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    return raw;
}

inline Bytes png(int width, int height, const Bytes& rgba)
{
    return pngWithImageData(width, height, {deflate(pngRows(width, height, rgba))});
}

/// Every field of a .pvr.ccz file, valid by default.
struct Pvr {
    int width = 3;
    int height = 2;
    Bytes pixels = pattern(3, 2);
    std::uint32_t flags = 0x02;
    std::uint32_t version = 0x03525650;
    std::uint64_t format = 0x0808080861626772ull;
    std::uint32_t mipmaps = 1;
    Bytes metadata = {1, 2, 3, 4, 5};
    std::uint16_t compression = 0;
    std::int64_t declaredLengthDelta = 0; ///< added to the true uncompressed length
    Bytes trailing;                       ///< extra bytes inside the compressed stream

    Bytes payload() const
    {
        Bytes raw;
        putLe32(raw, version);
        putLe32(raw, flags);
        putLe32(raw, static_cast<std::uint32_t>(format));
        putLe32(raw, static_cast<std::uint32_t>(format >> 32));
        putLe32(raw, 0); // colour space
        putLe32(raw, 0); // channel type
        putLe32(raw, static_cast<std::uint32_t>(height));
        putLe32(raw, static_cast<std::uint32_t>(width));
        putLe32(raw, 1);
        putLe32(raw, 1);
        putLe32(raw, 1);
        putLe32(raw, mipmaps);
        putLe32(raw, static_cast<std::uint32_t>(metadata.size()));
        raw.insert(raw.end(), metadata.begin(), metadata.end());
        raw.insert(raw.end(), pixels.begin(), pixels.end());
        return raw;
    }

    Bytes file() const
    {
        Bytes raw = payload();
        const std::uint32_t declared = static_cast<std::uint32_t>(static_cast<std::int64_t>(raw.size()) +
                                                                  declaredLengthDelta);
        raw.insert(raw.end(), trailing.begin(), trailing.end());
        Bytes out = {'C', 'C', 'Z', '!'};
        out.push_back(static_cast<std::uint8_t>(compression >> 8));
        out.push_back(static_cast<std::uint8_t>(compression));
        out.push_back(0); // version 2, big-endian
        out.push_back(2);
        putBe32(out, 0); // reserved
        putBe32(out, declared);
        const Bytes compressed = deflate(raw);
        out.insert(out.end(), compressed.begin(), compressed.end());
        return out;
    }
};

inline void write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline void write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace fixtures
