#include <gtest/gtest.h>

#include <string>

#include "TextureFixtures.h"
#include "engine/textures/PngDecoder.h"
#include "engine/textures/StbImageDecoder.h"

namespace {

struct Decoded {
    bool ok = false;
    fixtures::Bytes rgba;
    int width = 0;
    int height = 0;
};

Decoded fast(const fixtures::Bytes& file)
{
    Decoded d;
    d.ok = mw::PngDecoder::decode(file.data(), file.size(), d.rgba, d.width, d.height);
    return d;
}

// Every filter on every row position, RGBA and RGB, image data in one chunk
// or several: the bytes stb_image gives, and the picture encoded.
TEST(PngDecoderTest, GivesTheFullDecodersBytesForEveryFilterAndBothColourTypes)
{
    const int width = 7;
    const int height = 10;
    const fixtures::Bytes picture = fixtures::pattern(width, height);
    for (int channels : {4, 3}) {
        for (int chunks : {1, 3}) {
            SCOPED_TRACE("channels " + std::to_string(channels) + ", IDAT chunks " + std::to_string(chunks));
            const fixtures::Bytes file = fixtures::png(width, height, picture, channels, {0, 1, 2, 3, 4, 4, 3, 2, 1}, chunks);
            const Decoded ours = fast(file);
            ASSERT_TRUE(ours.ok);
            Decoded stb;
            std::string error;
            ASSERT_TRUE(mw::stb::decodePng(file.data(), file.size(), stb.rgba, stb.width, stb.height, error)) << error;
            EXPECT_EQ(ours.width, width);
            EXPECT_EQ(ours.height, height);
            EXPECT_EQ(ours.rgba, stb.rgba);
            fixtures::Bytes expected = picture;
            if (channels == 3) {
                for (std::size_t i = 3; i < expected.size(); i += 4) {
                    expected[i] = 255;
                }
            }
            EXPECT_EQ(ours.rgba, expected);
        }
    }
}

// What it leaves to the full decoder: other depths and colour types,
// interlacing, a transparent colour, a bad filter, image data of the wrong length.
TEST(PngDecoderTest, DeclinesWhatItDoesNotHandleAndLeavesTheOutputAlone)
{
    const fixtures::Bytes good = fixtures::png(3, 2, fixtures::pattern(3, 2));
    const auto bent = [&good](std::size_t at, std::uint8_t value) {
        fixtures::Bytes file = good;
        file[at] = value;
        return file;
    };
    fixtures::Bytes transparent = fixtures::png(3, 2, fixtures::pattern(3, 2), 3);
    const fixtures::Bytes trns = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 1, 0, 2, 0, 3, 0, 0, 0, 0};
    transparent.insert(transparent.begin() + 33, trns.begin(), trns.end());
    fixtures::Bytes shortData = fixtures::png(3, 2, fixtures::pattern(3, 2));
    shortData[23] = 3; // three rows declared, two stored
    const struct {
        const char* what;
        fixtures::Bytes file;
    } cases[] = {
        {"16-bit", bent(24, 16)},
        {"palette", bent(25, 3)},
        {"grey with alpha", bent(25, 4)},
        {"interlaced", bent(28, 1)},
        {"transparent colour", transparent},
        {"rows of the wrong count", shortData},
    };
    for (const auto& c : cases) {
        fixtures::Bytes rgba = {1, 2, 3};
        int width = -1;
        int height = -1;
        EXPECT_FALSE(mw::PngDecoder::decode(c.file.data(), c.file.size(), rgba, width, height)) << c.what;
        EXPECT_EQ(rgba, (fixtures::Bytes{1, 2, 3})) << c.what;
        EXPECT_EQ(width, -1) << c.what;
    }
    EXPECT_FALSE(fast(fixtures::png(3, 2, fixtures::pattern(3, 2), 4, {5})).ok) << "filter type 5";
}

} // namespace
