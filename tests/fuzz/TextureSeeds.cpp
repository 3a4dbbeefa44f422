// Writes small pictures of every kind the image decoder takes into a folder,
// the texture fuzzer's seeds beside the built art: PNGs of every colour type,
// bit depth and interlace method (the built art holds only 8-bit RGBA, which
// never reaches the general decoder), with palettes, transparency, ancillary
// chunks, split image data and every row filter; and .pvr.ccz images with and
// without premultiplied alpha and metadata. Each file is sound: its image data
// inflates to exactly what its header promises.
//
// Usage: texture_seeds FOLDER

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBe32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void putLe32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Bytes deflated(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

void putChunk(Bytes& png, const char* type, const Bytes& data)
{
    putBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt))));
}

// One PNG: its size, colour type, bit depth and interlace method; palette
// entries for colour type 3; a tRNS chunk; the image data split over this
// many IDAT chunks; an ancillary chunk before them.
struct PngKind {
    std::uint32_t width = 7;
    std::uint32_t height = 5;
    std::uint8_t colour = 6;
    std::uint8_t depth = 8;
    bool interlaced = false;
    bool transparency = false;
    int imageChunks = 1;
    bool ancillary = false;
};

unsigned channelsOf(std::uint8_t colour)
{
    switch (colour) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

// Rows of w x h pixels: a filter byte (cycling through all five) and packed
// bytes of a pattern, which every filter turns into some picture.
void putRows(Bytes& raw, std::uint32_t w, std::uint32_t h, unsigned bits)
{
    if (w == 0 || h == 0) {
        return;
    }
    const std::size_t rowBytes = (std::size_t{w} * bits + 7) / 8;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back(static_cast<std::uint8_t>(y % 5));
        for (std::size_t x = 0; x < rowBytes; ++x) {
            raw.push_back(static_cast<std::uint8_t>(x * 37 + y * 11));
        }
    }
}

Bytes png(const PngKind& kind)
{
    const unsigned bits = channelsOf(kind.colour) * kind.depth;
    // A full palette, so that every index a row holds is in it.
    const unsigned paletteSize = kind.colour == 3 ? 1u << kind.depth : 0;
    Bytes raw;
    if (kind.interlaced) {
        static constexpr std::uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : kPasses) {
            const std::uint32_t w = kind.width > pass[0] ? (kind.width - pass[0] + pass[2] - 1) / pass[2] : 0;
            const std::uint32_t h = kind.height > pass[1] ? (kind.height - pass[1] + pass[3] - 1) / pass[3] : 0;
            putRows(raw, w, h, bits);
        }
    } else {
        putRows(raw, kind.width, kind.height, bits);
    }

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBe32(header, kind.width);
    putBe32(header, kind.height);
    header.insert(header.end(), {kind.depth, kind.colour, 0, 0, static_cast<std::uint8_t>(kind.interlaced ? 1 : 0)});
    putChunk(out, "IHDR", header);
    if (kind.ancillary) {
        putChunk(out, "gAMA", {0, 0, 0xB1, 0x8F});
    }
    if (paletteSize > 0) {
        Bytes palette;
        for (unsigned i = 0; i < paletteSize; ++i) {
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 3)});
        }
        putChunk(out, "PLTE", palette);
    }
    if (kind.transparency) {
        if (kind.colour == 3) {
            putChunk(out, "tRNS", paletteSize > 2 ? Bytes{0, 128, 255} : Bytes{0, 128});
        } else if (kind.colour == 0) {
            putChunk(out, "tRNS", {0, 1});
        } else if (kind.colour == 2) {
            putChunk(out, "tRNS", {0, 0, 0, 37, 0, 11});
        }
    }
    const Bytes stream = deflated(raw);
    const std::size_t part = stream.size() / static_cast<std::size_t>(kind.imageChunks) + 1;
    for (std::size_t at = 0; at < stream.size(); at += part) {
        putChunk(out, "IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                    stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + part))));
    }
    putChunk(out, "IEND", {});
    return out;
}

// A .pvr.ccz of w x h RGBA8888 pixels with the given PVR flags and metadata bytes.
Bytes pvrCcz(std::uint32_t width, std::uint32_t height, std::uint32_t flags, std::uint32_t metadataBytes)
{
    Bytes pvr;
    putLe32(pvr, 0x03525650);
    putLe32(pvr, flags);
    pvr.insert(pvr.end(), {'r', 'g', 'b', 'a', 8, 8, 8, 8});
    for (const std::uint32_t field : {0u, 0u, height, width, 1u, 1u, 1u, 1u, metadataBytes}) {
        putLe32(pvr, field);
    }
    for (std::uint32_t i = 0; i < metadataBytes + width * height * 4; ++i) {
        pvr.push_back(static_cast<std::uint8_t>(i * 7));
    }
    Bytes out = {'C', 'C', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0};
    putBe32(out, static_cast<std::uint32_t>(pvr.size()));
    const Bytes stream = deflated(pvr);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

bool save(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    struct Depths {
        std::uint8_t colour;
        std::vector<std::uint8_t> depths;
    };
    const Depths kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    bool ok = true;
    for (const Depths& kind : kinds) {
        for (const std::uint8_t depth : kind.depths) {
            for (const bool interlaced : {false, true}) {
                // Transparency, split data and an ancillary chunk on one of each pair.
                PngKind picture;
                picture.colour = kind.colour;
                picture.depth = depth;
                picture.interlaced = interlaced;
                picture.transparency = !interlaced;
                picture.imageChunks = interlaced ? 1 : 3;
                picture.ancillary = interlaced;
                const std::string name = "png-c" + std::to_string(kind.colour) + "-d" + std::to_string(depth) +
                                         (interlaced ? "-adam7" : "") + ".png";
                ok = save(folder + name, png(picture)) && ok;
            }
        }
    }
    PngKind tiny;
    tiny.width = 1;
    tiny.height = 1;
    ok = save(folder + "png-1x1.png", png(tiny)) && ok;
    ok = save(folder + "pvr-straight.pvr.ccz", pvrCcz(5, 3, 0, 0)) && ok;
    ok = save(folder + "pvr-premultiplied.pvr.ccz", pvrCcz(4, 4, 2, 0)) && ok;
    ok = save(folder + "pvr-metadata.pvr.ccz", pvrCcz(3, 2, 0, 12)) && ok;
    if (!ok) {
        std::fprintf(stderr, "texture_seeds: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
