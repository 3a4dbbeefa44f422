#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TextureFixtures.h"
#include "engine/base/Log.h"
#include "engine/textures/Image.h"

namespace {

using fixtures::Bytes;

TEST(Image, DecodesPngWithStraightAlpha)
{
    const Bytes pixels = fixtures::pattern(4, 3);
    const Bytes file = fixtures::png(4, 3, pixels);
    mw::Image image;
    std::string error;
    ASSERT_TRUE(image.initWithData(file.data(), file.size(), &error)) << error;
    EXPECT_EQ(image.getFormat(), mw::Image::Format::Png);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 3);
    EXPECT_FALSE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getPixels(), pixels);
}

TEST(Image, DecodesPvrCczAndItsPremultipliedFlag)
{
    for (std::uint32_t flags : {0x02u, 0x00u}) {
        fixtures::Pvr pvr;
        pvr.flags = flags;
        const Bytes file = pvr.file();
        mw::Image image;
        std::string error;
        ASSERT_TRUE(image.initWithData(file.data(), file.size(), &error)) << error;
        EXPECT_EQ(image.getFormat(), mw::Image::Format::PvrCcz);
        EXPECT_EQ(image.getWidth(), 3);
        EXPECT_EQ(image.getHeight(), 2);
        EXPECT_EQ(image.hasPremultipliedAlpha(), flags == 0x02u);
        EXPECT_EQ(image.getPixels(), pvr.pixels);
        EXPECT_EQ(image.takePixels(), pvr.pixels);
        EXPECT_EQ(image.getWidth(), 0);
    }
}

TEST(Image, EveryTruncationOfAValidFileIsRejected)
{
    for (const Bytes& whole : {fixtures::Pvr().file(), fixtures::png(3, 2, fixtures::pattern(3, 2))}) {
        for (std::size_t length = 0; length < whole.size(); ++length) {
            mw::Image image;
            std::string error;
            EXPECT_FALSE(image.initWithData(whole.data(), length, &error)) << "length " << length;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.getPixels().empty());
        }
    }
}

TEST(Image, RejectsPvrCczThatLies)
{
    struct Case {
        const char* what;
        fixtures::Pvr pvr;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* what, auto change) {
        fixtures::Pvr pvr;
        change(pvr);
        cases.push_back({what, pvr});
    };
    add("declared length too long", [](fixtures::Pvr& p) { p.declaredLengthDelta = 4; });
    add("declared length too short", [](fixtures::Pvr& p) { p.declaredLengthDelta = -4; });
    add("declared length enormous", [](fixtures::Pvr& p) { p.declaredLengthDelta = 0xFFFFFF00LL; });
    add("stream longer than declared", [](fixtures::Pvr& p) { p.trailing = {9, 9, 9, 9}; });
    add("pixels missing", [](fixtures::Pvr& p) { p.pixels.resize(12); });
    add("compression not zlib", [](fixtures::Pvr& p) { p.compression = 1; });
    add("not PVR v3", [](fixtures::Pvr& p) { p.version = 0x50565203; });
    add("not RGBA8888", [](fixtures::Pvr& p) { p.format = 0x0008080861626772ull; });
    add("mipmaps", [](fixtures::Pvr& p) { p.mipmaps = 2; });
    add("zero width", [](fixtures::Pvr& p) {
        p.width = 0;
        p.pixels.clear();
    });
    add("too wide", [](fixtures::Pvr& p) {
        p.width = 8193;
        p.height = 1;
        p.pixels.assign(8193u * 4u, 0);
    });
    for (const Case& c : cases) {
        const Bytes file = c.pvr.file();
        mw::Image image;
        std::string error;
        EXPECT_FALSE(image.initWithData(file.data(), file.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    Bytes corrupt = fixtures::Pvr().file();
    corrupt[corrupt.size() / 2 + 8] ^= 0x55;
    Bytes wrongMagic = fixtures::Pvr().file();
    wrongMagic[3] = '?';
    // A header declaring 8192 × 8192 pixels in a few bytes: refused before any allocation.
    fixtures::Pvr huge;
    huge.width = huge.height = 8192;
    huge.pixels.clear();
    Bytes hugeFile = huge.file();
    hugeFile[12] = 0x10;
    hugeFile[13] = hugeFile[14] = 0x00;
    hugeFile[15] = 0x39;
    for (const Bytes& file : {corrupt, wrongMagic, hugeFile}) {
        mw::Image image;
        EXPECT_FALSE(image.initWithData(file.data(), file.size()));
    }
}

TEST(Image, PngSizesAreBoundedBeforeDecodingAndEmptyDataIsRefused)
{
    std::vector<std::string> lines;
    mw::Log::setSink([&](mw::LogLevel, const std::string& line) { lines.push_back(line); });
    const auto refusalLogged = [&](const std::string& text) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("image refused") != std::string::npos && line.find(text) != std::string::npos;
        });
        lines.clear();
        return found;
    };

    mw::Image image;
    EXPECT_FALSE(image.initWithData(nullptr, 0));
    EXPECT_TRUE(refusalLogged("empty"));
    const std::uint8_t none = 0;
    EXPECT_FALSE(image.initWithData(&none, 0));
    EXPECT_TRUE(refusalLogged("empty"));

    // A PNG whose image data chunk is empty, or missing.
    const Bytes sound = fixtures::png(3, 2, fixtures::pattern(3, 2));
    const Bytes head(sound.begin(), sound.begin() + 33);
    const Bytes end(sound.end() - 12, sound.end());
    Bytes emptyData = head;
    const Bytes emptyChunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    emptyData.insert(emptyData.end(), emptyChunk.begin(), emptyChunk.end());
    emptyData.insert(emptyData.end(), end.begin(), end.end());
    EXPECT_FALSE(image.initWithData(emptyData.data(), emptyData.size()));
    EXPECT_TRUE(refusalLogged("IDAT) is empty"));
    Bytes noData = head;
    noData.insert(noData.end(), end.begin(), end.end());
    EXPECT_FALSE(image.initWithData(noData.data(), noData.size()));
    EXPECT_TRUE(refusalLogged("no image data"));

    // The largest accepted sides decode.
    for (const auto& [width, height] : {std::pair{2048, 1}, std::pair{1, 2048}}) {
        const Bytes file = fixtures::png(width, height, fixtures::pattern(width, height));
        EXPECT_TRUE(image.initWithData(file.data(), file.size())) << width << " x " << height;
    }
    // IHDR width and height sit at bytes 16-19 and 20-23; the CRC no longer
    // matches, which is beside the point: the sizes are refused first.
    struct Case {
        std::size_t field;
        std::uint32_t value;
        const char* shown;
    };
    for (const Case& c : {Case{16, 2049, "2049 x 2"}, Case{20, 2049, "3 x 2049"}, Case{16, 8193, "8193 x 2"},
                          Case{20, 0xFFFFFFFFu, "3 x 4294967295"}}) {
        Bytes file = fixtures::png(3, 2, fixtures::pattern(3, 2));
        for (int i = 0; i < 4; ++i) {
            file[c.field + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (24 - 8 * i));
        }
        std::string error;
        EXPECT_FALSE(image.initWithData(file.data(), file.size(), &error)) << c.shown;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_TRUE(refusalLogged(c.shown)) << c.shown;
    }
    mw::Log::setSink({});
}

TEST(Image, PngImageDataMustInflateToExactlyWhatItsHeaderPromises)
{
    const Bytes rows = fixtures::pngRows(64, 64, fixtures::pattern(64, 64));
    Bytes more = rows;
    more.resize(rows.size() + (8u << 20), 0); // a bomb in small: 8 MiB past the promise
    const Bytes fewer(rows.begin(), rows.end() - 257);
    const Bytes whole = fixtures::deflate(rows);
    const Bytes firstHalf(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    const Bytes secondHalf(whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2), whole.end());
    // Adam7 splits 5 x 3 pixels into passes of 1x1, 1x1, none, 1x1, 3x1, 2x2 and 5x1; all zero is a valid picture.
    Bytes interlacedRows;
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 1}, {1, 0}, {1, 1}, {3, 1}, {2, 2}, {5, 1}}) {
        for (int y = 0; y < h && w > 0; ++y) {
            interlacedRows.insert(interlacedRows.end(), 1 + static_cast<std::size_t>(w) * 4, 0);
        }
    }
    const struct {
        const char* name;
        Bytes file;
        const char* refusal; ///< nullptr when the picture decodes
    } cases[] = {
        {"exact", fixtures::pngWithImageData(64, 64, {whole}), nullptr},
        {"split over two chunks", fixtures::pngWithImageData(64, 64, {firstHalf, secondHalf}), nullptr},
        {"interlaced", fixtures::pngWithImageData(5, 3, {fixtures::deflate(interlacedRows)}, 1), nullptr},
        {"inflates past the promise", fixtures::pngWithImageData(64, 64, {fixtures::deflate(more)}),
         "inflates to more than its header promises"},
        {"ends short", fixtures::pngWithImageData(64, 64, {fixtures::deflate(fewer)}), "truncated"},
        {"stream cut off", fixtures::pngWithImageData(64, 64, {firstHalf}), "truncated"},
    };
    for (const auto& c : cases) {
        mw::Image image;
        std::string error;
        EXPECT_EQ(image.initWithData(c.file.data(), c.file.size(), &error), c.refusal == nullptr) << c.name << ": " << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.name << ": " << error;
        }
    }
}

} // namespace
