// Writes small pictures of every kind the image decoder takes into a folder,
// the texture fuzzer's seeds beside the built art: PNGs of every colour type,
// bit depth and interlace method (the built art holds only 8-bit RGBA, which
// never reaches the general decoder), with palettes, transparency, ancillary
// chunks, split image data and every row filter; and .pvr.ccz images with and
// without premultiplied alpha and metadata. Each file is sound: its image data
// inflate to exactly what its header promises.
//
// Usage: texture_seeds FOLDER

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TextureFixtures.h"

namespace {

using fixtures::Bytes;

unsigned channelsOf(std::uint8_t colour)
{
    switch (colour) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1; // grey, palette
    }
}

// Rows of w x h pixels of bits each: a filter byte (cycling through all
// five) and packed bytes of a pattern, which every filter turns into some
// picture.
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

// The image data of a 7 x 5 picture, before deflate: every Adam7 pass when
// interlaced.
Bytes imageRows(const fixtures::PngHeader& header)
{
    const unsigned bits = channelsOf(header.colour) * header.depth;
    Bytes raw;
    if (header.interlace == 0) {
        putRows(raw, header.width, header.height, bits);
        return raw;
    }
    static constexpr std::uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& pass : kPasses) {
        const std::uint32_t w = header.width > pass[0] ? (header.width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const std::uint32_t h = header.height > pass[1] ? (header.height - pass[1] + pass[3] - 1) / pass[3] : 0;
        putRows(raw, w, h, bits);
    }
    return raw;
}

// A 7 x 5 PNG of this colour type and bit depth. Not interlaced: with a
// transparency chunk and its image data over three chunks; interlaced: with
// a gamma chunk and its image data in one.
Bytes png(std::uint8_t colour, std::uint8_t depth, bool interlaced)
{
    const fixtures::PngHeader header{7, 5, depth, colour, static_cast<std::uint8_t>(interlaced ? 1 : 0)};
    std::vector<fixtures::PngChunk> chunks;
    if (interlaced) {
        chunks.push_back({"gAMA", {0, 0, 0xB1, 0x8F}});
    }
    // A full palette, so that every index a row holds is in it.
    const unsigned paletteSize = colour == 3 ? 1u << depth : 0;
    if (paletteSize > 0) {
        Bytes palette;
        for (unsigned i = 0; i < paletteSize; ++i) {
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 3)});
        }
        chunks.push_back({"PLTE", palette});
    }
    if (!interlaced) {
        if (colour == 3) {
            chunks.push_back({"tRNS", paletteSize > 2 ? Bytes{0, 128, 255} : Bytes{0, 128}});
        } else if (colour == 0) {
            chunks.push_back({"tRNS", {0, 1}});
        } else if (colour == 2) {
            chunks.push_back({"tRNS", {0, 0, 0, 37, 0, 11}});
        }
    }
    for (Bytes& part : fixtures::split(fixtures::deflate(imageRows(header)), interlaced ? 1 : 3)) {
        chunks.push_back({"IDAT", std::move(part)});
    }
    return fixtures::pngWithChunks(header, chunks);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: %s FOLDER (an existing folder)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    struct Kind {
        std::uint8_t colour;
        std::vector<std::uint8_t> depths;
    };
    const Kind kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const Kind& kind : kinds) {
        for (const std::uint8_t depth : kind.depths) {
            for (const bool interlaced : {false, true}) {
                fixtures::write(folder / ("png-c" + std::to_string(kind.colour) + "-d" + std::to_string(depth) +
                                          (interlaced ? "-adam7" : "") + ".png"),
                                png(kind.colour, depth, interlaced));
            }
        }
    }
    fixtures::write(folder / "png-1x1.png", fixtures::png(1, 1, fixtures::pattern(1, 1)));
    fixtures::Pvr pvr;
    fixtures::write(folder / "pvr-premultiplied-metadata.pvr.ccz", pvr.file());
    pvr.flags = 0;
    pvr.metadata.clear();
    pvr.width = 5;
    pvr.height = 3;
    pvr.pixels = fixtures::pattern(5, 3);
    fixtures::write(folder / "pvr-straight.pvr.ccz", pvr.file());
    return 0;
}
