#pragma once

#include "engine/scene/Node.h"
#include "support/StageTest.h"

// A running scene with one node on it, and a frame clock of 1/60 s ticks.
class ActionTestStage : public testsupport::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        node = mw::Node::create();
        scene->addChild(node);
    }

    mw::Node* node = nullptr;
};
