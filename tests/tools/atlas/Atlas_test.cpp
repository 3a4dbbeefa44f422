#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "support/RunCommand.h"

namespace {

using testsupport::CommandResult;
using testsupport::runCommand;

namespace fs = std::filesystem;

const std::string kTool = MW_BINARY_DIR "/tools/atlas/marblewick-atlas";
const std::string kSvgs = MW_TEST_DIR "/svg";


class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kTool)) << "build marblewick-atlas first: " << kTool;
        out = fs::path(::testing::TempDir()) /
              (std::string("atlas_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(out);
        fs::create_directories(out);
        mw::Director::getInstance()->setRenderer(&renderer);
        mw::Director::getInstance()->setContentScaleFactor(2.0f);
        mw::FileUtils::getInstance()->setSearchPaths({out.string()});
    }
    void TearDown() override
    {
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mw::TextureCache::getInstance()->removeAllTextures();
        mw::AutoreleasePool::getInstance().drain();
        mw::Director::getInstance()->setRenderer(nullptr);
        mw::Director::getInstance()->setContentScaleFactor(1.0f);
        mw::FileUtils::getInstance()->setSearchPaths({});
        fs::remove_all(out);
    }

    // Every frame's pixels in the texture equal the SVG rendered alone, once
    // premultiplied; what trimming dropped is fully transparent.
    void expectFramesMatchStandAloneRenderings(const std::string& package)
    {
        mw::SpriteFrameCache* frames = mw::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile(package + ".plist"));
        // The texture keeps no pixels once uploaded: read them from its file.
        mw::Image atlas;
        std::vector<mw::Rect> placed;
        for (const fs::directory_entry& svg : fs::directory_iterator(kSvgs)) {
            const std::string name = svg.path().stem().string();
            SCOPED_TRACE(name);
            mw::SpriteFrame* frame = frames->getSpriteFrameByName(name + ".png");
            ASSERT_NE(frame, nullptr);
            mw::Texture2D* texture = frame->getTexture();
            EXPECT_TRUE(texture->hasPremultipliedAlpha());
            if (atlas.getWidth() == 0) {
                ASSERT_TRUE(atlas.initWithFile(texture->getFile()));
            }
            EXPECT_FALSE(frame->isRotated());

            const fs::path png = out / (name + ".png");
            const CommandResult rendered = runCommand(kTool + " image " + svg.path().string() + " " + png.string());
            ASSERT_EQ(rendered.status, 0) << rendered.output;
            mw::Image alone;
            ASSERT_TRUE(alone.initWithFile(png.string()));
            EXPECT_FALSE(alone.hasPremultipliedAlpha());
            EXPECT_EQ(frame->getOriginalSizeInPixels(),
                      mw::Size(static_cast<float>(alone.getWidth()), static_cast<float>(alone.getHeight())));

            const mw::Rect rect = frame->getRectInPixels();
            const mw::Size source = frame->getOriginalSizeInPixels();
            const mw::Vec2 offset = frame->getOffsetInPixels();
            const int trimX = static_cast<int>(std::lround((source.width - rect.size.width) / 2 + offset.x));
            const int trimY = static_cast<int>(std::lround((source.height - rect.size.height) / 2 - offset.y));
            const int frameX = static_cast<int>(rect.origin.x);
            const int frameY = static_cast<int>(rect.origin.y);
            const int w = static_cast<int>(rect.size.width);
            const int h = static_cast<int>(rect.size.height);
            int mismatches = 0;
            int opaqueOutside = 0;
            for (int y = 0; y < alone.getHeight(); ++y) {
                for (int x = 0; x < alone.getWidth(); ++x) {
                    const std::uint8_t* straight = &alone.getPixels()[(static_cast<std::size_t>(y) * alone.getWidth() + x) * 4];
                    const bool inside = x >= trimX && x < trimX + w && y >= trimY && y < trimY + h;
                    if (!inside) {
                        opaqueOutside += straight[3] != 0;
                        continue;
                    }
                    const std::uint8_t* packed = &atlas.getPixels()[(static_cast<std::size_t>(frameY + y - trimY) *
                                                                        atlas.getWidth() +
                                                                    (frameX + x - trimX)) * 4];
                    for (int c = 0; c < 4; ++c) {
                        const int expected = c == 3 ? straight[3] : (straight[c] * straight[3] + 127) / 255;
                        mismatches += std::abs(expected - packed[c]) > 1;
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
            EXPECT_EQ(opaqueOutside, 0) << "trimming dropped visible pixels";
            placed.push_back(rect);
        }
        // Frames keep at least 2 pixels between each other and the border.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const mw::Rect& a = placed[i];
            EXPECT_GE(a.getMinX(), 2);
            EXPECT_GE(a.getMinY(), 2);
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const mw::Rect& b = placed[j];
                const bool apart = a.getMaxX() + 2 <= b.getMinX() || b.getMaxX() + 2 <= a.getMinX() ||
                                   a.getMaxY() + 2 <= b.getMinY() || b.getMaxY() + 2 <= a.getMinY();
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }

    fs::path out;
    mw::NullRenderer renderer;
};

TEST_F(AtlasTest, PackedFramesRoundTripAtTwoPixelsPerPoint)
{
    const CommandResult packed = runCommand(kTool + " pack " + kSvgs + " " + out.string() + " fixture");
    ASSERT_EQ(packed.status, 0) << packed.output;
    ASSERT_TRUE(fs::exists(out / "fixture.pvr.ccz"));
    expectFramesMatchStandAloneRenderings("fixture");

    mw::SpriteFrameCache* frames = mw::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->getSpriteFrameByName("ring.png")->getOriginalSize(), mw::Size(12, 10)) << "points";
    EXPECT_EQ(frames->getSpriteFrameByName("bar.png")->getOriginalSizeInPixels(), mw::Size(15, 6))
        << "7.3 points at 2x round up to 15 pixels";
    EXPECT_EQ(frames->getSpriteFrameByName("blank.png")->getRectInPixels().size, mw::Size(1, 1));
    const mw::SpriteFrame* corner = frames->getSpriteFrameByName("corner.png");
    EXPECT_EQ(corner->getRectInPixels().size, mw::Size(6, 6));
    EXPECT_EQ(corner->getOffsetInPixels(), mw::Vec2(6, 6)) << "top-right corner: right and up of centre";
}

TEST_F(AtlasTest, Format3ListLoadsTheSame)
{
    const CommandResult packed = runCommand(kTool + " pack --format 3 " + kSvgs + " " + out.string() + " three");
    ASSERT_EQ(packed.status, 0) << packed.output;
    std::ifstream list(out / "three.plist");
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<key>textureRect</key>"), std::string::npos);
    expectFramesMatchStandAloneRenderings("three");
}

TEST_F(AtlasTest, PythonPlistlibReadsTheFrameList)
{
    const CommandResult python = runCommand("python3 --version");
    ASSERT_EQ(python.status, 0) << "python3 is needed for this test: " << python.output;
    ASSERT_EQ(runCommand(kTool + " pack " + kSvgs + " " + out.string() + " fixture").status, 0);
    const std::string script =
        "import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
        "print(d['metadata']['format'], d['metadata']['textureFileName'], ' '.join(sorted(d['frames'])), "
        "d['frames']['ring.png']['rotated'], d['frames']['ring.png']['sourceSize'])";
    const CommandResult read = runCommand("python3 -c \"" + script + "\" " + (out / "fixture.plist").string());
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "2 fixture.pvr.ccz bar.png blank.png corner.png ring.png False {24,20}\n");
}

TEST_F(AtlasTest, FailsLoudlyOnBadInput)
{
    fs::create_directories(out / "empty");
    fs::create_directories(out / "broken");
    std::ofstream(out / "broken" / "bad.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"";
    fs::create_directories(out / "huge");
    std::ofstream(out / "huge" / "wide.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5000\" height=\"1\"/>";
    for (const char* folder : {"empty", "broken", "huge", "missing"}) {
        const CommandResult result = runCommand(kTool + " pack " + (out / folder).string() + " " + out.string() + " p");
        EXPECT_NE(result.status, 0) << folder;
        EXPECT_NE(result.output.find("marblewick-atlas"), std::string::npos) << folder << ": " << result.output;
        EXPECT_FALSE(fs::exists(out / "p.plist")) << folder;
    }
    EXPECT_NE(runCommand(kTool + " frobnicate").status, 0);
    EXPECT_NE(runCommand(kTool + " image " + (out / "broken" / "bad.svg").string() + " " + (out / "x.png").string()).status, 0);
}

} // namespace
