#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

/// A fresh folder on the search path, a recording renderer and empty caches
/// for each test; everything is put back afterwards.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("textures_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        mw::FileUtils::getInstance()->setSearchPaths({dir.string()});
        mw::Director::getInstance()->setRenderer(&renderer);
        mw::Director::getInstance()->setContentScaleFactor(1.0f);
    }
    void TearDown() override
    {
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mw::TextureCache::getInstance()->removeAllTextures();
        mw::AutoreleasePool::getInstance().drain();
        mw::Texture2D::setPVRImagesHavePremultipliedAlpha(false);
        mw::Director::getInstance()->setContentScaleFactor(1.0f);
        mw::Director::getInstance()->setRenderer(nullptr);
        mw::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    mw::NullRenderer renderer;
};
