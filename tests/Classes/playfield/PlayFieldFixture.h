#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "support/TestFolder.h"

#include "playfield/LevelSimulation.h"
#include "saves/GameStates.h"

/// Runs play fields headlessly on the built resources, with level files
/// written to a scratch folder and settings at their defaults.
class PlayFieldTest : public ::testing::Test {
public:
    static std::string record(const char* type, int w, int h, float x, float y, float rotation = 0)
    {
        return std::string(type) + "\n" + std::to_string(w) + "\n" + std::to_string(h) + "\n" + std::to_string(x) +
               "\n" + std::to_string(y) + "\n" + std::to_string(rotation) + "\n==\n";
    }

protected:
    static constexpr long kSeed = 7;

    void SetUp() override
    {
        dir_ = testsupport::freshTestFolder("marblewick-playfield");
        mw::Log::setLevel(mw::LogLevel::Error);
        ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, kSeed)) << "art not built?";
    }

    void TearDown() override
    {
        play_.reset();
        std::filesystem::remove_all(dir_);
        mw::Log::setLevel(mw::LogLevel::Info);
    }

    /// Plays text (level-file lines) as level levelNo, its effects played by sound (none when null).
    LevelSimulation& start(const std::string& text, int levelNo = 7, Sound* sound = nullptr)
    {
        const std::filesystem::path file = dir_ / "level.txt";
        std::ofstream(file) << text;
        play_.reset();
        play_ = std::make_unique<LevelSimulation>(file.string(), levelNo, sound);
        return *play_;
    }

    static b2Vec2 metres(float x, float y) { return b2Vec2(x / 32.0f, y / 32.0f); }
    static GameStates* states() { return LevelSimulation::getGameStates(); }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            play_->tick();
        }
    }

    std::filesystem::path dir_;
    std::unique_ptr<LevelSimulation> play_;
};
