// The three music tracks the game loops: long enough not to weary, and
// without a click where the end runs into the start.

#include "SoundTool.h"

namespace {

using namespace soundtest;

TEST(ShippedMusic, TracksLastTwentyToFortySecondsAndLoopSeamlessly)
{
    for (const char* key : {"sound_MainPage", "sound_day", "sound_night"}) {
        const fs::path file = fs::path(MW_RESOURCE_DIR) / (std::string(key) + ".ogg");
        ASSERT_TRUE(fs::exists(file)) << "build the resources first: " << file;
        const Decoded d = decodeOgg(file);
        ASSERT_GT(d.rate, 0) << key;
        const double seconds = static_cast<double>(d.samples.size()) / d.rate;
        EXPECT_GE(seconds, 20.0) << key;
        EXPECT_LE(seconds, 40.0) << key;
        EXPECT_LT(peak(d.samples), 0.99f) << key << " clips";
        expectSeamless(d.samples, key);
    }
}

} // namespace
