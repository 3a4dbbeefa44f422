#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "TextureFixtures.h"
#include "TextureTestEnvironment.h"

namespace {

using TextureCacheTest = TextureTest;

// Runs frames until every asynchronous request has answered (or 10 s pass).
void settle()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mw::TextureCache::getInstance()->getPendingAsyncCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        mw::TextureCache::getInstance()->processAsyncResults();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(TextureCacheTest, LoadsEachFileOnceAndRefusesBadOnes)
{
    fixtures::write(dir / "a.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    fixtures::write(dir / "broken.png", fixtures::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    fixtures::write(dir / "a.pvr.ccz", fixtures::Pvr().file());
    mw::TextureCache* cache = mw::TextureCache::getInstance();

    mw::Texture2D* png = cache->addImage("a.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(cache->addImage("a.png"), png);
    EXPECT_EQ(cache->addImage((dir / "a.png").string()), png) << "same file by full path";
    EXPECT_FALSE(png->hasPremultipliedAlpha());
    EXPECT_EQ(cache->getTextureForKey("a.png"), png);

    mw::Texture2D* pvr = cache->addImage("a.pvr.ccz");
    ASSERT_NE(pvr, nullptr);
    EXPECT_TRUE(pvr->hasPremultipliedAlpha());

    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(renderer.getTextures().size(), 2u);

    cache->removeTextureForKey("a.png");
    mw::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(renderer.getTextures().size(), 1u);
}

TEST_F(TextureCacheTest, DeclaredPremultipliedAlphaAppliesToPvrOnly)
{
    fixtures::Pvr straight;
    straight.flags = 0;
    fixtures::write(dir / "s.pvr.ccz", straight.file());
    fixtures::write(dir / "s.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    mw::Texture2D::setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(mw::TextureCache::getInstance()->addImage("s.pvr.ccz")->hasPremultipliedAlpha());
    EXPECT_FALSE(mw::TextureCache::getInstance()->addImage("s.png")->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, AsyncCallBacksRunInsideProcessInRequestOrder)
{
    fixtures::write(dir / "a.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    fixtures::write(dir / "b.pvr.ccz", fixtures::Pvr().file());
    fixtures::write(dir / "bad.pvr.ccz", fixtures::Bytes{'C', 'C', 'Z', '!', 0});
    mw::TextureCache* cache = mw::TextureCache::getInstance();
    mw::Texture2D* cached = cache->addImage("a.png");

    std::vector<std::pair<std::string, mw::Texture2D*>> answers;
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const char* name : {"b.pvr.ccz", "missing.png", "a.png", "bad.pvr.ccz", "b.pvr.ccz"}) {
        cache->addImageAsync(name, [&answers, name, mainThread](mw::Texture2D* texture) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            answers.emplace_back(name, texture);
        });
    }
    EXPECT_TRUE(answers.empty()) << "never called before the next frame, even when cached";
    settle();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].first, "b.pvr.ccz");
    ASSERT_NE(answers[0].second, nullptr);
    EXPECT_EQ(answers[0].second, cache->getTextureForKey("b.pvr.ccz"));
    EXPECT_EQ(answers[1].second, nullptr);
    EXPECT_EQ(answers[2].second, cached);
    EXPECT_EQ(answers[3].second, nullptr);
    EXPECT_EQ(answers[4].second, answers[0].second) << "decoded twice, uploaded once";
    EXPECT_EQ(renderer.getTextures().size(), 2u);
}

// A texture from a file keeps no pixels of its own: after a lost context it
// decodes its file again, and one whose file has gone says so.
TEST_F(TextureCacheTest, ReloadAllTexturesDecodesTheFilesAgain)
{
    fixtures::write(dir / "a.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    fixtures::write(dir / "b.pvr.ccz", fixtures::Pvr().file());
    mw::Texture2D* texture = mw::TextureCache::getInstance()->addImage("a.png");
    mw::Texture2D* gone = mw::TextureCache::getInstance()->addImage("b.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(texture->getPixels().empty()) << "the renderer holds the only copy";
    EXPECT_EQ(texture->getFile(), (dir / "a.png").string());
    std::filesystem::remove(dir / "b.pvr.ccz");

    mw::NullRenderer fresh;
    mw::Director::getInstance()->setRenderer(&fresh);
    mw::TextureCache::getInstance()->reloadAllTextures();
    ASSERT_EQ(fresh.getTextures().size(), 1u) << "the texture whose file went is not uploaded";
    EXPECT_EQ(fresh.getTextures()[0].id, texture->getName());
    EXPECT_EQ(fresh.getTextures()[0].width, 3);
    EXPECT_FALSE(fresh.getTextures()[0].premultiplied);
    EXPECT_FALSE(gone->reload());
    mw::TextureCache::getInstance()->removeAllTextures();
    mw::AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(fresh.getTextures().empty());
    mw::Director::getInstance()->setRenderer(&renderer);
}

} // namespace
