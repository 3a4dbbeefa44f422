#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

#include "Classes/screens/ScreensFixture.h"
#include "screens/KBLMenuScene.h"

/// The level-select screen on the stage, on the built resources, with a given
/// star record, made with the fixture's services.
class LevelSelectTest : public ScreensTest {
public:
    /// The record with stars[i] for level i + 1 and 0 for the rest of the 30 levels.
    static std::string recordWith(const std::vector<int>& stars)
    {
        std::string record;
        for (std::size_t i = 0; i < 30; ++i) {
            record += std::to_string(i + 1) + "," + std::to_string(i < stars.size() ? stars[i] : 0) + ";";
        }
        return record;
    }

protected:
    void TearDown() override
    {
        director->reset();
        ScreensTest::TearDown();
    }

    /// Stores record, puts a new level-select scene on the stage and lets the
    /// list finish sliding in.
    KBLMenuScene* open(const std::string& record)
    {
        states()->setLevelStarCount(record);
        mw::Scene* scene = KBLMenuScene::scene(screens());
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        director->mainLoop(0.0f);
        screen_ = dynamic_cast<KBLMenuScene*>(scene->getChildren().at(0).get());
        ticks(31);
        return screen_;
    }

    /// n director frames of 1/60 s.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(LevelSimulation::kTick);
        }
    }

    mw::TouchDispatcher* touches() const { return director->getTouchDispatcher(); }
    void down(mw::Vec2 at) { touches()->touchBegan(1, at); }
    void move(mw::Vec2 at) { touches()->touchMoved(1, at); }
    void up(mw::Vec2 at) { touches()->touchEnded(1, at); }
    void tap(mw::Vec2 at)
    {
        down(at);
        up(at);
    }

    /// The list's scroll offset.
    float offset() const { return screen_->getListLayer()->getPosition().y; }
    /// Puts the list at y and lets one tick fade the entries.
    void scrollTo(float y)
    {
        screen_->getListLayer()->setPosition(0, y);
        ticks(1);
    }

    mw::Director* director = mw::Director::getInstance();
    KBLMenuScene* screen_ = nullptr;
};
