// A host that runs several ticks per drawn frame: ticks advance the game
// without drawing, and a drawn frame shows where the ticks left it.

#include <gtest/gtest.h>

#include "engine/actions/MoveBy.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

TEST(DirectorTickTest, TicksAdvanceWithoutDrawingAndADrawShowsTheirSum)
{
    mw::NullRenderer renderer;
    mw::Director* director = mw::Director::getInstance();
    director->reset();
    director->setRenderer(&renderer);
    director->setFrameSize(mw::Size(320, 480));
    director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
    mw::Scene* scene = mw::Scene::create();
    mw::LayerColor* box = mw::LayerColor::create(mw::Color4B{255, 0, 0, 255}, 10, 10);
    scene->addChild(box);
    director->runWithScene(scene);
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), scene) << "a tick brings the scene on";
    box->runAction(mw::MoveBy::create(1.0f, mw::Vec2(60, 0)));

    const unsigned long long ticksBefore = director->getTotalFrames();
    for (int i = 0; i < 4; ++i) {
        director->tick(1.0f / 60.0f);
    }
    EXPECT_EQ(renderer.getFrameCount(), 0) << "ticks draw nothing";
    EXPECT_EQ(director->getTotalFrames(), ticksBefore + 4);
    EXPECT_NEAR(box->getPosition().x, 4.0f, 1e-3f);

    director->drawFrame();
    EXPECT_EQ(renderer.getFrameCount(), 1);
    EXPECT_EQ(director->getTotalFrames(), ticksBefore + 4) << "drawing is not a tick";

    director->stopAnimation();
    director->drawFrame();
    EXPECT_EQ(renderer.getFrameCount(), 1) << "a stopped director draws nothing";

    director->reset();
    director->setRenderer(nullptr);
}

} // namespace
