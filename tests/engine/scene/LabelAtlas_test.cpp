#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/textures/Texture2D.h"
#include "support/DrawCapture.h"

using namespace mw;

namespace {

class LabelAtlasTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Director::getInstance()->setContentScaleFactor(1.0f);
        AutoreleasePool::getInstance().drain();
    }

    /// An atlas of 4 columns × 3 rows of 10 × 20-point cells, pixelsPerPoint
    /// pixels to the point.
    Texture2D* atlas(float pixelsPerPoint)
    {
        const int w = static_cast<int>(40 * pixelsPerPoint);
        const int h = static_cast<int>(60 * pixelsPerPoint);
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 255);
        return Texture2D::createWithPixels(w, h, pixels.data(), false);
    }

    static std::vector<NullRenderer::DrawCall> draw(Node* node) { return testsupport::drawCalls(node); }
};

TEST_F(LabelAtlasTest, LaysCellsLeftToRightAndReadsTheAtlasRowByRow)
{
    for (float scale : {1.0f, 2.0f}) {
        Director::getInstance()->setContentScaleFactor(scale);
        Texture2D* texture = atlas(scale);
        ASSERT_NE(texture, nullptr);
        // '0' is cell 0; '5' is row 1, column 1; ';' (11) is the last cell.
        RefPtr<LabelAtlas> label = LabelAtlas::createWithTexture("05;", texture, 10, 20, '0');
        ASSERT_NE(label.get(), nullptr);
        EXPECT_EQ(label->getCellCount(), 12) << "scale " << scale;
        EXPECT_EQ(label->getContentSize(), Size(30, 20));

        const auto calls = draw(label.get());
        ASSERT_EQ(calls.size(), 1u) << "one texture, one batch";
        const auto& v = calls[0].vertices;
        ASSERT_EQ(v.size(), 12u);
        struct Expected {
            float left, u0, v0;
        };
        const Expected glyphs[3] = {{0, 0.0f, 0.0f}, {10, 0.25f, 1.0f / 3}, {20, 0.75f, 2.0f / 3}};
        for (int g = 0; g < 3; ++g) {
            const Vertex* q = &v[static_cast<std::size_t>(g * 4)];
            // Bottom-left, bottom-right, top-left, top-right.
            EXPECT_FLOAT_EQ(q[0].x, glyphs[g].left);
            EXPECT_FLOAT_EQ(q[0].y, 0);
            EXPECT_FLOAT_EQ(q[3].x, glyphs[g].left + 10);
            EXPECT_FLOAT_EQ(q[3].y, 20);
            EXPECT_NEAR(q[2].u, glyphs[g].u0, 1e-5);
            EXPECT_NEAR(q[2].v, glyphs[g].v0, 1e-5) << "the top edge is the cell's first image row";
            EXPECT_NEAR(q[1].u, glyphs[g].u0 + 0.25f, 1e-5);
            EXPECT_NEAR(q[1].v, glyphs[g].v0 + 1.0f / 3, 1e-5);
        }
    }
}

TEST_F(LabelAtlasTest, CharactersOutsideTheAtlasKeepTheirCellButDrawNothing)
{
    // '/' is just below '0'; '<' is just past the 12th cell; 0xFF must not wrap.
    const std::string text = std::string("/1<") + static_cast<char>(0xFF) + "2";
    RefPtr<LabelAtlas> label = LabelAtlas::createWithTexture(text, atlas(1), 10, 20, '0');
    ASSERT_NE(label.get(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(50, 20));

    const auto calls = draw(label.get());
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].vertices.size(), 8u) << "only '1' and '2' draw";
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 10);
    EXPECT_FLOAT_EQ(calls[0].vertices[4].x, 40);
}

TEST_F(LabelAtlasTest, SetStringResizesAndOpacityAndColourTintTheGlyphs)
{
    RefPtr<LabelAtlas> label = LabelAtlas::createWithTexture("7", atlas(1), 10, 20, '0');
    label->setString("1234");
    EXPECT_EQ(label->getString(), "1234");
    EXPECT_EQ(label->getContentSize(), Size(40, 20));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 20));
    EXPECT_TRUE(draw(label.get()).empty());

    label->setString("3");
    label->setOpacity(128);
    label->setColor(Color3B{255, 0, 10});
    const auto calls = draw(label.get());
    ASSERT_EQ(calls.size(), 1u);
    const Vertex& corner = calls[0].vertices[0];
    EXPECT_EQ(corner.a, 128);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.b, 10);
}

TEST_F(LabelAtlasTest, RefusesWhatCannotMakeALabel)
{
    EXPECT_EQ(LabelAtlas::createWithTexture("1", nullptr, 10, 20, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::createWithTexture("1", atlas(1), 0, 20, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::createWithTexture("1", atlas(1), 10, -1, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "no_such_digits.png", 10, 20, '0'), nullptr);

    // Cells larger than the image: a label with no characters, drawing nothing.
    RefPtr<LabelAtlas> empty = LabelAtlas::createWithTexture("00", atlas(1), 50, 20, '0');
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty->getCellCount(), 0);
    EXPECT_EQ(empty->getContentSize(), Size(100, 20));
    EXPECT_TRUE(draw(empty.get()).empty());
}

} // namespace
