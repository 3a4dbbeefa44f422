#include "engine/runtime/Letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mw {
namespace {

TEST(LetterboxTest, ThePictureKeepsItsShapeCentredOnWholePixels)
{
    struct Case {
        float width, height; // output
        Rect picture;
    };
    const Case cases[] = {
        {480, 720, Rect(0, 0, 480, 720)},     // the shape itself: no bars
        {1000, 720, Rect(260, 0, 480, 720)},  // wide: bars beside
        {480, 1000, Rect(0, 140, 480, 720)},  // tall: bars above and below
        {1920, 1080, Rect(600, 0, 720, 1080)},
        {500, 700, Rect(16, 0, 467, 700)},    // 466.7 wide, rounded
        {333, 333, Rect(55, 0, 222, 333)},
        {0, 720, Rect()},                     // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Letterbox box(Size(c.width, c.height), Size(320, 480));
        EXPECT_EQ(box.getPicture(), c.picture);
        const Size& size = box.getPicture().size;
        EXPECT_LE(std::fabs(size.width * 3 - size.height * 2), 3.0f) << "within half a pixel of 2:3";
    }
}

TEST(LetterboxTest, BarsMapToNothingAndThePicturesCornersToItsCorners)
{
    const Letterbox box(Size(1000, 720), Size(2, 3)); // picture 480 × 720 at x 260
    EXPECT_FALSE(box.toPicture(Vec2(259.5f, 360)));
    EXPECT_FALSE(box.toPicture(Vec2(740.5f, 360)));
    EXPECT_FALSE(box.toPicture(Vec2(500, -1)));
    EXPECT_EQ(box.toPicture(Vec2(260, 0)), Vec2(0, 0));
    EXPECT_EQ(box.toPicture(Vec2(740, 720)), Vec2(480, 720));
    EXPECT_EQ(box.toPicture(Vec2(500, 100)), Vec2(240, 100));
    EXPECT_EQ(box.toPictureClamped(Vec2(10, 900)), Vec2(0, 720));
    EXPECT_EQ(box.toPictureClamped(Vec2(990, -5)), Vec2(480, 0));
}

} // namespace
} // namespace mw
