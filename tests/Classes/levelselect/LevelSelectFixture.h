#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

#include "GameApp.h"
#include "GameStates.h"
#include "KBLMenuScene.h"
#include "LevelSimulation.h"

/// The launched game on the built resources, saves in a scratch folder, and
/// the level-select screen on the stage with a given star record.
class LevelSelectTest : public ::testing::Test {
public:
    static constexpr float kTick = 1.0f / 60.0f;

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
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("marblewick-levelselect-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        mw::Log::setLevel(mw::LogLevel::Error);
        ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, dir_.string(), 7)) << "art not built?";
    }

    void TearDown() override
    {
        director->reset();
        std::filesystem::remove_all(dir_);
        mw::Log::setLevel(mw::LogLevel::Info);
    }

    static GameStates* states() { return GameApp::sharedGameApp()->getGameStates(); }

    /// Stores record, puts a new level-select scene on the stage and lets the
    /// list finish sliding in.
    KBLMenuScene* open(const std::string& record)
    {
        states()->setLevelStarCount(record);
        mw::Scene* scene = KBLMenuScene::scene();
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

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(kTick);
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
    std::filesystem::path dir_;
};
