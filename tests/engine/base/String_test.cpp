#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

namespace {

TEST(String, NumberConversionsFollowTheCLibrary)
{
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {
        {"42", 42, 42.0, true},
        {"  -7.5xyz", -7, -7.5, true},
        {"abc", 0, 0.0, true},
        {"", 0, 0.0, false},
        {"0", 0, 0.0, false},
        {"false", 0, 0.0, false},
        {"99999999999", 2147483647, 99999999999.0, true},
        {"1e3", 1, 1000.0, true},
    };
    for (const Case& c : cases) {
        mw::String s(c.text);
        EXPECT_EQ(s.intValue(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.asDouble) << c.text;
        EXPECT_FLOAT_EQ(s.floatValue(), static_cast<float>(c.asDouble)) << c.text;
        EXPECT_EQ(s.boolValue(), c.asBool) << c.text;
    }
}

TEST(String, FormatAndEquality)
{
    mw::String* formatted = mw::String::createWithFormat("%s_%d.png", "play_bimble_Blink", 3);
    EXPECT_STREQ(formatted->getCString(), "play_bimble_Blink_3.png");
    EXPECT_EQ(formatted->length(), 23u);
    EXPECT_TRUE(formatted->isEqual(mw::String::create("play_bimble_Blink_3.png")));
    EXPECT_FALSE(formatted->isEqual(mw::String::create("other")));
    EXPECT_FALSE(formatted->isEqual(nullptr));
    EXPECT_STREQ(mw::String::createWithFormat("%s", "")->getCString(), "");
    mw::AutoreleasePool::getInstance().drain();
}

} // namespace
