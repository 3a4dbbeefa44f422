#pragma once

// Builders of small image files for the texture tests: a PNG encoder and a
// .pvr.ccz writer whose every field can be bent to make malformed files.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

/// data cut into pieces parts of equal size (the last may be shorter).
inline std::vector<Bytes> split(const Bytes& data, int pieces)
{
    const std::size_t piece = (data.size() + static_cast<std::size_t>(pieces) - 1) / static_cast<std::size_t>(pieces);
    std::vector<Bytes> parts;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        parts.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + piece)));
    }
    return parts;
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

inline int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

/// The fields of a PNG's header (IHDR).
struct PngHeader {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t depth = 8;
    std::uint8_t colour = 6; ///< 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    std::uint8_t interlace = 0;
};

/// A chunk of a PNG: its four-letter type and its data.
struct PngChunk {
    const char* type;
    Bytes body;
};

/// A PNG of the given header whose chunks after IHDR are those given, in
/// order, then IEND.
inline Bytes pngWithChunks(const PngHeader& header, const std::vector<PngChunk>& chunks)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto put = [&out](const char* type, const Bytes& body) {
        putBe32(out, static_cast<std::uint32_t>(body.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        putBe32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    Bytes fields;
    putBe32(fields, header.width);
    putBe32(fields, header.height);
    fields.insert(fields.end(), {header.depth, header.colour, 0, 0, header.interlace});
    put("IHDR", fields);
    for (const PngChunk& chunk : chunks) {
        put(chunk.type, chunk.body);
    }
    put("IEND", {});
    return out;
}

/// A PNG of the given header (8-bit, RGBA or, with channels 3, RGB) whose
/// image data are the idats chunks given, in order.
inline Bytes pngWithImageData(int width, int height, const std::vector<Bytes>& idats, std::uint8_t interlace = 0,
                              int channels = 4)
{
    std::vector<PngChunk> chunks;
    for (const Bytes& idat : idats) {
        chunks.push_back({"IDAT", idat});
    }
    return pngWithChunks({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 8,
                          static_cast<std::uint8_t>(channels == 4 ? 6 : 2), interlace},
                         chunks);
}

/// The filtered rows of rgba (width × height × 4 bytes), as a PNG's image data
/// holds them before deflate. channels 3 drops the alpha; row y is filtered
/// with rowFilters[y % size] (0 none, 1 sub, 2 up, 3 average, 4 Paeth).
inline Bytes pngRows(int width, int height, const Bytes& rgba, int channels = 4, const std::vector<int>& rowFilters = {0})
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto pixel = rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
            rows.insert(rows.end(), pixel, pixel + channels);
        }
    }
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        const int filter = rowFilters[static_cast<std::size_t>(y) % rowFilters.size()];
        raw.push_back(static_cast<std::uint8_t>(filter));
        const std::uint8_t* row = &rows[static_cast<std::size_t>(y) * rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
            const int b = y > 0 ? row[i - rowBytes] : 0;
            const int c = y > 0 && i >= static_cast<std::size_t>(channels) ? row[i - rowBytes - channels] : 0;
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paethPredictor(a, b, c) : 0;
            raw.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
    }
    return raw;
}

/// A PNG of rgba (width × height × 4 bytes), its rows filtered as `pngRows`
/// says; idatChunks splits the image data.
inline Bytes png(int width, int height, const Bytes& rgba, int channels = 4, const std::vector<int>& rowFilters = {0},
                 int idatChunks = 1)
{
    return pngWithImageData(width, height, split(deflate(pngRows(width, height, rgba, channels, rowFilters)), idatChunks),
                            0, channels);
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
