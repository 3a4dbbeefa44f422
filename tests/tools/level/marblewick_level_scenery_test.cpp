// marblewick-level render in front of a scenery: the picture's size follows
// --frame, the scenery fills what the field leaves empty, and a theme or frame
// that does not exist is refused.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/level/marblewick-level";
const std::string kLevel = std::string(MW_SOURCE_DIR) + "/resources/levels/3.txt";

class LevelToolSceneryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kTool)) << "build marblewick-level first";
        dir = fs::temp_directory_path() / ("marblewick-level-scenery-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Renders level 3 with extra arguments into out and decodes the picture.
    bool render(const std::string& arguments, mw::Image& image)
    {
        const fs::path out = dir / "out.png";
        const auto result = testsupport::runCommand(kTool + " render " + kLevel + " --tick 30 --out " + out.string() +
                                                    " " + arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        std::ifstream file(out, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return result.status == 0 && image.initWithData(bytes.data(), bytes.size());
    }

    /// Share of the picture's pixels that are not black.
    static double litShare(const mw::Image& image)
    {
        const auto& px = image.getPixels();
        long lit = 0;
        const long count = static_cast<long>(image.getWidth()) * image.getHeight();
        for (long i = 0; i < count; ++i) {
            lit += (px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2]) > 30 ? 1 : 0;
        }
        return static_cast<double>(lit) / static_cast<double>(count);
    }

    fs::path dir;
};

TEST_F(LevelToolSceneryTest, RenderDrawsTheChosenSceneryBehindTheFieldAtTheFrameAsked)
{
    mw::Image bare;
    ASSERT_TRUE(render("", bare));
    EXPECT_EQ(bare.getWidth(), 640);
    EXPECT_EQ(bare.getHeight(), 960);
    EXPECT_LT(litShare(bare), 0.2) << "no scenery: the field alone on black";

    struct Case {
        int theme;
        int width, height;
    };
    const Case cases[] = {{0, 640, 960}, {1, 640, 960}, {2, 640, 960}, {3, 640, 960}, {4, 640, 960},
                          {5, 640, 960}, {6, 640, 960}, {7, 640, 960}, {0, 320, 480}, {7, 320, 480}};
    for (const Case& c : cases) {
        const std::string frame = std::to_string(c.width) + "x" + std::to_string(c.height);
        mw::Image picture;
        ASSERT_TRUE(render("--scenery " + std::to_string(c.theme) + " --frame " + frame, picture)) << frame;
        EXPECT_EQ(picture.getWidth(), c.width);
        EXPECT_EQ(picture.getHeight(), c.height);
        EXPECT_GT(litShare(picture), 0.995) << "scenery " << c.theme << " at " << frame << " leaves black holes";
    }
}

TEST_F(LevelToolSceneryTest, RenderRefusesAnUnknownSceneryOrFrame)
{
    for (const char* bad : {"--scenery 8", "--scenery -1", "--scenery day", "--frame 640", "--frame 0x960"}) {
        const auto result = testsupport::runCommand(kTool + " render " + kLevel + " --out " + (dir / "x.png").string() +
                                                    " " + bad);
        EXPECT_EQ(result.status, 2) << bad << ": " << result.output;
        EXPECT_FALSE(fs::exists(dir / "x.png")) << bad;
    }
}

} // namespace
