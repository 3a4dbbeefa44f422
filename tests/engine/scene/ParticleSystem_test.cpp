#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/runtime/RandomStreams.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"
#include "support/DrawCapture.h"

using namespace mw;

namespace {

using Particle = ParticleSystem::Particle;

class ParticleSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().drain();
    }

    /// A system that emits its whole capacity on the first update, long-lived
    /// particles at rest, no spread.
    static RefPtr<ParticleSystemQuad> still(unsigned int total)
    {
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create(total);
        system->setRandomSeed(1);
        system->setEmissionRate(1e6f);
        system->setLife(10);
        system->setStartSize(4);
        system->setEndSize(ParticleSystem::kEndSizeEqualToStartSize);
        return system;
    }

    static void run(ParticleSystem& system, float seconds, float dt)
    {
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) {
            system.update(dt);
        }
    }

    static std::vector<NullRenderer::DrawCall> draw(Node* root) { return testsupport::drawCalls(root); }

    static Vec2 quadCentre(const Vertex* q)
    {
        return Vec2((q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4);
    }
};

TEST_F(ParticleSystemTest, EmissionFollowsTheRateUpToTheTotal)
{
    struct Case {
        float rate;
        unsigned int total;
        float seconds;
        float dt;
        unsigned int expected;
        unsigned int tolerance;
    };
    const Case cases[] = {
        {8, 100, 1.0f, 0.125f, 8, 0},            // one per interval, exactly
        {10, 100, 1.0f, 1.0f / 60, 10, 1},       // intervals that do not line up with frames
        {1000, 5, 0.5f, 1.0f / 60, 5, 0},        // capped by the total
        {2500, 25, 1.0f / 60, 1.0f / 60, 25, 0}, // a burst: the whole capacity in one frame
        {0, 10, 1.0f, 1.0f / 60, 0, 0},
    };
    for (const Case& c : cases) {
        RefPtr<ParticleSystemQuad> system = still(c.total);
        system->setEmissionRate(c.rate);
        run(*system, c.seconds, c.dt);
        EXPECT_NEAR(system->getParticleCount(), c.expected, c.tolerance)
            << "rate " << c.rate << ", total " << c.total;
    }

    // A full system does not save up emissions: when one particle dies, one
    // replacement comes per interval, not a burst.
    RefPtr<ParticleSystemQuad> system = still(3);
    system->setEmissionRate(2);
    system->setLife(1.75f);
    run(*system, 1.5f, 0.25f); // 3 born at 0.5, 1.0, 1.5
    ASSERT_EQ(system->getParticleCount(), 3u);
    run(*system, 0.75f, 0.25f); // the first dies at 2.25; its replacement waits half a second
    EXPECT_EQ(system->getParticleCount(), 2u);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndParticlesLiveOut)
{
    RefPtr<ParticleSystemQuad> burst = still(25);
    burst->setDuration(0.1f);
    burst->setLife(0.5f);
    run(*burst, 0.05f, 1.0f / 60);
    EXPECT_TRUE(burst->isActive());
    run(*burst, 0.1f, 1.0f / 60);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 25u) << "stopping keeps the live particles";
    run(*burst, 0.5f, 1.0f / 60);
    EXPECT_EQ(burst->getParticleCount(), 0u);

    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    EXPECT_FLOAT_EQ(burst->getElapsed(), 0);
    burst->update(1.0f / 60);
    EXPECT_EQ(burst->getParticleCount(), 25u);

    RefPtr<ParticleSystemQuad> forever = still(5);
    forever->setLife(0.5f);
    run(*forever, 100, 0.5f);
    EXPECT_TRUE(forever->isActive());
    forever->stopSystem();
    forever->setLife(10);
    run(*forever, 1, 0.25f);
    EXPECT_EQ(forever->getParticleCount(), 0u) << "no emission after stopSystem";
}

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfOnlyWhenAsked)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    // The sparkle burst of the level-complete screen.
    ParticleSystemQuad* sparkle = ParticleSystemQuad::create(25);
    sparkle->setDuration(0.1f);
    sparkle->setEmitterMode(ParticleSystem::Mode::Gravity);
    sparkle->setGravity(Vec2(0, -30));
    sparkle->setSpeed(50);
    sparkle->setSpeedVar(200);
    sparkle->setAngle(90);
    sparkle->setAngleVar(90);
    sparkle->setPosVar(Vec2(10, 10));
    sparkle->setLife(0.6f);
    sparkle->setLifeVar(0.25f);
    sparkle->setStartSize(8);
    sparkle->setStartSizeVar(8);
    sparkle->setEndSize(0);
    sparkle->setEndSizeVar(3.2f);
    sparkle->setEmissionRate(25 * 100);
    sparkle->setPositionType(ParticleSystem::PositionType::Free);
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(Vec2(160, 240));
    RefPtr<ParticleSystemQuad> watched = sparkle;
    scene->addChild(sparkle);

    RefPtr<ParticleSystemQuad> kept = still(3);
    kept->setDuration(0.1f);
    kept->setLife(0.2f);
    scene->addChild(kept.get());

    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(sparkle->getParticleCount(), 25u);
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_EQ(watched->getParent(), nullptr) << "0.85 s is the longest life";
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(kept->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinGoFromStartToEndOverLife)
{
    RefPtr<ParticleSystemQuad> system = still(1);
    system->setLife(1);
    system->setStartColor(Color4F{1, 0, 0, 1});
    system->setEndColor(Color4F{0, 0, 1, 0});
    system->setStartSize(10);
    system->setEndSize(0);
    system->setStartSpin(0);
    system->setEndSpin(90);

    run(*system, 0.5f, 0.25f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.g, 0.0f, 1e-5);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5);
    EXPECT_NEAR(p.size, 5, 1e-4);
    EXPECT_NEAR(p.rotation, 45, 1e-4);

    // Variances never push a colour channel or a size out of range.
    RefPtr<ParticleSystemQuad> wild = still(200);
    wild->setStartColorVar(Color4F{1, 1, 1, 1});
    wild->setEndColor(Color4F{0, 0, 0, 0});
    wild->setEndColorVar(Color4F{1, 1, 1, 1});
    wild->setStartSize(2);
    wild->setStartSizeVar(10);
    wild->update(0.001f);
    ASSERT_EQ(wild->getParticleCount(), 200u);
    for (const Particle& q : wild->getParticles()) {
        for (float channel : {q.color.r, q.color.g, q.color.b, q.color.a}) {
            EXPECT_GE(channel, -1e-3f);
            EXPECT_LE(channel, 1.0f + 1e-3f);
        }
        EXPECT_GE(q.size, 0.0f);
    }
}

TEST_F(ParticleSystemTest, GravityModeLaunchesAlongTheAngleAndAccelerates)
{
    RefPtr<ParticleSystemQuad> thrown = still(1);
    thrown->setAngle(90);
    thrown->setSpeed(100);
    thrown->setGravity(Vec2(0, -100));
    run(*thrown, 1, 0.001f);
    const Particle& p = thrown->getParticles().at(0);
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    EXPECT_NEAR(p.pos.y, 100 * 1 - 0.5f * 100 * 1 * 1, 0.2f);

    // Radial pushes away from the emission point, tangential turns
    // counter-clockwise around it.
    struct Case {
        float radial, tangential;
    };
    for (const Case c : {Case{100, 0}, Case{0, 100}}) {
        RefPtr<ParticleSystemQuad> system = still(20);
        system->setPosVar(Vec2(10, 10));
        system->setRadialAccel(c.radial);
        system->setTangentialAccel(c.tangential);
        system->update(1e-4f);
        const std::vector<Particle> before = system->getParticles();
        run(*system, 0.2f, 0.01f);
        const std::vector<Particle>& after = system->getParticles();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            const Vec2 a = before[i].pos;
            const Vec2 b = after[i].pos;
            if (c.radial != 0) {
                EXPECT_GT(b.length(), a.length() + 1);
            } else {
                EXPECT_GT(a.x * b.y - a.y * b.x, 0.0f) << "turns counter-clockwise";
            }
        }
    }
}

TEST_F(ParticleSystemTest, RadiusModeOrbitsFromStartToEndRadius)
{
    struct Case {
        float endRadius;
        float expectedRadius;
    };
    for (const Case c : {Case{0, 25}, Case{ParticleSystem::kEndRadiusEqualToStartRadius, 50}}) {
        RefPtr<ParticleSystemQuad> system = still(1);
        system->setEmitterMode(ParticleSystem::Mode::Radius);
        system->setLife(1);
        system->setAngle(0);
        system->setStartRadius(50);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(90);
        run(*system, 0.5f, 0.125f);
        const Particle& p = system->getParticles().at(0);
        const float at45 = c.expectedRadius * std::sqrt(0.5f);
        EXPECT_NEAR(p.pos.x, at45, 1e-3) << "end radius " << c.endRadius;
        EXPECT_NEAR(p.pos.y, at45, 1e-3) << "end radius " << c.endRadius;
    }
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatCarriesEmittedParticles)
{
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 expected;
    };
    // Emitted at (100, 100); then the emitter moves +10 in x and its parent +20 in y.
    const Case cases[] = {
        {ParticleSystem::PositionType::Free, Vec2(100, 100)},
        {ParticleSystem::PositionType::Relative, Vec2(100, 120)},
        {ParticleSystem::PositionType::Grouped, Vec2(110, 120)},
    };
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        Node* parent = Node::create();
        root->addChild(parent);
        RefPtr<ParticleSystemQuad> system = still(1);
        system->setPositionType(c.type);
        system->setPosition(Vec2(100, 100));
        parent->addChild(system.get());
        system->update(1.0f / 60);

        system->setPosition(Vec2(110, 100));
        parent->setPosition(Vec2(0, 20));
        const auto calls = draw(root.get());
        ASSERT_EQ(calls.size(), 1u);
        const Vec2 centre = quadCentre(calls[0].vertices.data());
        EXPECT_NEAR(centre.x, c.expected.x, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(centre.y, c.expected.y, 1e-3) << static_cast<int>(c.type);
    }
}

TEST_F(ParticleSystemTest, SameSeedSameParticles)
{
    auto spray = []() {
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create(30);
        system->setEmissionRate(300);
        system->setLife(1);
        system->setLifeVar(0.5f);
        system->setSpeed(50);
        system->setSpeedVar(40);
        system->setAngleVar(180);
        system->setPosVar(Vec2(5, 5));
        return system;
    };
    auto positions = [](ParticleSystem& system) {
        std::vector<float> out;
        for (int i = 0; i < 30; ++i) {
            system.update(1.0f / 60);
        }
        for (const Particle& p : system.getParticles()) {
            out.push_back(p.pos.x);
            out.push_back(p.pos.y);
        }
        return out;
    };

    RandomStreams::seedAll(7);
    RefPtr<ParticleSystemQuad> a = spray();
    RandomStreams::seedAll(7);
    RefPtr<ParticleSystemQuad> b = spray();
    const std::vector<float> first = positions(*a);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, positions(*b)) << "seeded from the particles' stream";

    RefPtr<ParticleSystemQuad> c = spray();
    RefPtr<ParticleSystemQuad> d = spray();
    c->setRandomSeed(3);
    d->setRandomSeed(4);
    EXPECT_NE(positions(*c), positions(*d));
}

TEST_F(ParticleSystemTest, DrawsOneTintedSquarePerParticleWithItsBlendMode)
{
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    struct Case {
        bool premultiplied;
        bool additive;
        BlendMode expected;
    };
    const Case cases[] = {
        {false, false, BlendMode::Alpha},
        {true, false, BlendMode::Premultiplied},
        {true, true, BlendMode::Additive},
    };
    for (const Case& c : cases) {
        Texture2D* texture = Texture2D::createWithPixels(4, 4, pixels.data(), c.premultiplied);
        ASSERT_NE(texture, nullptr);
        RefPtr<ParticleSystemQuad> system = still(3);
        system->setTexture(texture);
        system->setBlendAdditive(c.additive);
        system->setStartColor(Color4F{1, 0.5f, 0, 1});
        system->setStartSpin(90);
        system->setEndSpin(90);
        system->setStartSize(6);
        system->setPosition(Vec2(50, 60));
        system->setOpacity(51);
        system->update(0.01f);

        const auto calls = draw(system.get());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].texture, texture->getName());
        EXPECT_EQ(calls[0].mode, c.expected);
        ASSERT_EQ(calls[0].vertices.size(), 12u);
        ASSERT_EQ(calls[0].indices.size(), 18u);
        const Vertex* q = calls[0].vertices.data();
        EXPECT_NEAR(quadCentre(q).x, 50, 1e-3);
        EXPECT_NEAR(quadCentre(q).y, 60, 1e-3);
        // A square of side 6, turned a quarter: its bottom-left corner goes to the top left.
        EXPECT_NEAR(q[0].x, 47, 1e-3);
        EXPECT_NEAR(q[0].y, 63, 1e-3);
        EXPECT_NEAR(std::hypot(q[1].x - q[0].x, q[1].y - q[0].y), 6, 1e-3);
        EXPECT_EQ(q[0].r, 255);
        EXPECT_EQ(q[0].g, 128);
        EXPECT_EQ(q[0].b, 0);
        EXPECT_EQ(q[0].a, 51);
    }

    RefPtr<ParticleSystemQuad> idle = still(3);
    EXPECT_TRUE(draw(idle.get()).empty()) << "nothing emitted, nothing drawn";
}

TEST_F(ParticleSystemTest, ShrinkingTheCapacityDropsParticles)
{
    RefPtr<ParticleSystemQuad> system = still(10);
    system->update(0.01f);
    ASSERT_EQ(system->getParticleCount(), 10u);
    system->setTotalParticles(4);
    EXPECT_EQ(system->getParticleCount(), 4u);
    EXPECT_TRUE(system->isFull());
    system->update(0.01f);
    EXPECT_EQ(system->getParticleCount(), 4u);
}

} // namespace
