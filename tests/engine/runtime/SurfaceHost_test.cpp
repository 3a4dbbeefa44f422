#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SurfaceHost.h"
#include "engine/scene/Scene.h"

namespace {

int g_launches = 0;

class CountingApp : public mw::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        ++g_launches;
        mw::Director::getInstance()->runWithScene(mw::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class SurfaceHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_launches = 0;
        director->reset();
        director->setFrameSize(mw::Size(320, 480));
    }
    void TearDown() override { director->reset(); }

    mw::Director* director = mw::Director::getInstance();
    mw::SurfaceHost host{[] { return new CountingApp(); }};
};

TEST_F(SurfaceHostTest, TheLaunchWaitsForARealSizeAndTheFrameFollowsEverySizeAfter)
{
    EXPECT_TRUE(host.surfaceChanged(640, 960)) << "no surface yet";
    EXPECT_TRUE(host.surfaceCreated(0, 0));
    for (const auto& [width, height] : {std::pair{0, 0}, {-640, 960}, {640, 0}, {640, -1}}) {
        EXPECT_TRUE(host.surfaceChanged(width, height));
        EXPECT_EQ(host.getApplication(), nullptr) << width << " x " << height;
    }
    EXPECT_EQ(g_launches, 0);

    ASSERT_TRUE(host.surfaceChanged(640, 960));
    EXPECT_EQ(g_launches, 1);
    EXPECT_EQ(director->getFrameSize(), mw::Size(640, 960));
    mw::Application* app = host.getApplication();

    host.surfaceChanged(480, 720);
    EXPECT_EQ(director->getFrameSize(), mw::Size(480, 720));
    host.surfaceChanged(0, 720);
    EXPECT_EQ(director->getFrameSize(), mw::Size(480, 720)) << "no size is not a size";
    host.surfaceCreated(960, 1440);
    EXPECT_EQ(director->getFrameSize(), mw::Size(960, 1440));
    EXPECT_EQ(host.getApplication(), app);
    EXPECT_EQ(g_launches, 1);
}

TEST_F(SurfaceHostTest, EndTearsTheGameDownAndTheNextSurfaceLaunchesItAgain)
{
    ASSERT_TRUE(host.surfaceCreated(640, 960));
    director->mainLoop(1.0f / 60.0f);
    ASSERT_NE(director->getRunningScene(), nullptr);
    director->end();
    host.end();
    EXPECT_EQ(host.getApplication(), nullptr);
    EXPECT_EQ(mw::Application::getInstance(), nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->hasEnded()) << "the director runs again for the next launch";

    host.surfaceChanged(640, 960);
    EXPECT_EQ(g_launches, 1) << "the old surface launches nothing";
    ASSERT_TRUE(host.surfaceCreated(640, 960));
    EXPECT_EQ(g_launches, 2);
    EXPECT_NE(host.getApplication(), nullptr);
}

} // namespace
