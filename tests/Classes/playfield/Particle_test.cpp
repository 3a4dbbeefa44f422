#include <set>

#include "playfield/FrameNamePattern.h"
#include "playfield/Particle.h"
#include "PlayFieldFixture.h"

namespace {

std::vector<std::string> woodDebris()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) {
        names.push_back(FrameNamePattern::format("particle_wood_%d.png", i));
    }
    return names;
}

TEST_F(PlayFieldTest, DebrisLifetimesComeInThirds)
{
    struct Case {
        int count, shortLived, medium, longLived;
    };
    for (const Case& c : {Case{30, 11, 10, 9}, Case{60, 21, 20, 19}}) {
        SCOPED_TRACE(c.count);
        Particle* burst = Particle::create(mw::Vec2(100, 100), c.count, woodDebris(), ParticleDirectionAll, 1.0f);
        ASSERT_EQ(burst->getFragmentCount(), static_cast<std::size_t>(c.count));
        int bands[3] = {0, 0, 0};
        std::set<mw::Sprite*> distinct;
        for (std::size_t i = 0; i < burst->getFragmentCount(); ++i) {
            const float t = burst->getLifetime(i);
            const int band = t < 300 ? 0 : t < 500 ? 1 : 2;
            EXPECT_TRUE((band == 0 && t >= 100) || (band == 1 && t >= 400) || (band == 2 && t >= 600 && t < 700)) << t;
            ++bands[band];
            distinct.insert(burst->getFragment(i));
        }
        EXPECT_EQ(bands[0], c.shortLived);
        EXPECT_EQ(bands[1], c.medium);
        EXPECT_EQ(bands[2], c.longLived);
        EXPECT_EQ(distinct.size(), burst->getFragmentCount());  // names reused as new sprites

        int ticks = 0;
        while (burst->isGoOn() && ticks < 100) {
            burst->update(1.0f / 60);
            ++ticks;
        }
        EXPECT_GE(ticks, 36);  // the longest-lived fragment lasts at least 600 ms
        EXPECT_LE(ticks, 43);
    }
}

TEST_F(PlayFieldTest, DebrisWithoutImagesOrScaleIsFinishedAtOnce)
{
    EXPECT_FALSE(Particle::create(mw::Vec2(), 30, {"no_such_frame.png"}, ParticleDirectionUp, 1.0f)->isGoOn());
    Particle* flat = Particle::create(mw::Vec2(), 30, woodDebris(), ParticleDirectionLeft, 0.0f);
    EXPECT_EQ(flat->getFragmentCount(), 30u);
    EXPECT_FALSE(flat->isGoOn());
}

TEST(FrameNamePattern, FormatsOneIntegerAndRefusesAnythingElse)
{
    EXPECT_EQ(FrameNamePattern::format("wood_%d.png", 7), "wood_7.png");
    EXPECT_EQ(FrameNamePattern::format("f_%02d_%%.png", 3), "f_03_%.png");
    for (const char* bad : {"plain.png", "%s.png", "%d_%d", "%n", "%", "%x", "%.3d"}) {
        EXPECT_EQ(FrameNamePattern::format(bad, 1), "") << bad;
    }
}

} // namespace
