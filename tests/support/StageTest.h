#pragma once

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

/// A running, empty scene on a 320 × 480 exact-fit stage: the first frame has
/// already put it on the stage. `ticks(n)` runs n frames of 1/60 s.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director->reset();
        director->setFrameSize(mw::Size(320, 480));
        director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
        scene = mw::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
    }
    void TearDown() override { director->reset(); }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(1.0f / 60.0f);
        }
    }

    mw::Director* director = mw::Director::getInstance();
    mw::Scene* scene = nullptr; ///< owned by the director while it runs
};

} // namespace testsupport
