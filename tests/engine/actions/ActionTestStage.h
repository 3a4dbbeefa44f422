#pragma once

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// A running scene with one node on it, and a frame clock of 1/60 s ticks.
class ActionTestStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        director->reset();
        scene = mw::Scene::create();
        node = mw::Node::create();
        scene->addChild(node);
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
    mw::Scene* scene = nullptr;
    mw::Node* node = nullptr;
};
