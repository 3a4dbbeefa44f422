// The banner and the quit dialog against a real HTTP server on 127.0.0.1:
// which apps are promoted, the picture shown and tapped, the dialog's picture,
// its default game and its buttons.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/runtime/Touch.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include "app/GameApp.h"
#include "promo/QuitLayer.h"
#include "promo/RecommendLayer.h"
#include "support/DrawCapture.h"
#include "support/HttpTestServer.h"
#include "support/OnScreen.h"
#include "support/TestFolder.h"
#include "support/StageTest.h"

namespace {

namespace fs = std::filesystem;

std::string app(const std::string& id, const std::string& type, const std::string& icon, const std::string& large)
{
    return R"({"id": ")" + id + R"(", "name": "N", "type": ")" + type + R"(", "description": "D", "icon": ")" + icon +
           R"(", "icon346x200": ")" + large + R"(", "url": "https://example.com/)" + id + R"("})";
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Dismissals : public QuitLayerDelegate {
public:
    bool quitLayerDidDissmiss(QuitLayer*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

class PromotionTest : public testsupport::StageTest {
protected:
    void SetUp() override
    {
        dir_ = testsupport::freshTestFolder("marblewick-promo");
        fs::create_directories(dir_ / "served");
        fs::create_directories(dir_ / "save");
        mw::FileUtils::getInstance()->setWritablePath((dir_ / "save").string());
        mw::FileUtils::getInstance()->setSearchPaths({MW_RESOURCE_DIR});
        server_ = std::make_unique<testsupport::HttpTestServer>((dir_ / "served").string());
        NetTransfer::resetAbort();
        testsupport::StageTest::SetUp();
        director->setHostBridge(&bridge_);
        bridge_.registerMethod(GameApp::kHostClass, "openURL", "(Ljava/lang/String;)V",
                               [this](const std::vector<mw::HostValue>& args) {
                                   opened.push_back(std::get<std::string>(args.at(0)));
                                   return mw::HostValue{};
                               });
        game_ = std::make_unique<GameApp>();
        game_->setRecommendFeedURL(server_->url("/files/feed.json"));
    }
    void TearDown() override
    {
        RecommendLayer::purgeSharedRecommendLayer();
        testsupport::StageTest::TearDown();
        director->setHostBridge(nullptr);
        game_.reset();
        server_.reset();
        mw::TextureCache::getInstance()->removeAllTextures();
        mw::AutoreleasePool::getInstance().drain();
        fs::remove_all(dir_);
    }

    void serveFeed(const std::string& apps) { std::ofstream(dir_ / "served" / "feed.json") << "{\"apps\": [" << apps << "]}"; }

    /// Runs frames until done() or 10 s have passed.
    template <typename Done>
    bool runUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            ticks(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static mw::Touch* touchAt(float x, float y) { return mw::Touch::create(1, mw::Vec2(x, y)); }

    std::vector<std::string> ids(mw::Array* apps) const
    {
        std::vector<std::string> result;
        for (mw::Ref* object : *apps) {
            result.push_back(static_cast<mw::Dictionary*>(object)->valueForKey("id")->getString());
        }
        return result;
    }

    fs::path dir_;
    std::unique_ptr<testsupport::HttpTestServer> server_;
    std::unique_ptr<GameApp> game_;
    mw::TableHostBridge bridge_;
    std::vector<std::string> opened;
};

TEST_F(PromotionTest, TheBannerShowsTheAppInTheCornerAtTwoPixelsPerPointAndATapOpensItsPage)
{
    serveFeed(app("one", "1", server_->url("/small.png"), server_->url("/small.png?large")));
    for (const float pixelsPerPoint : {1.0f, 2.0f}) {
        SCOPED_TRACE(pixelsPerPoint);
        RecommendLayer::purgeSharedRecommendLayer();
        mw::TextureCache::getInstance()->removeAllTextures();
        director->setContentScaleFactor(pixelsPerPoint);
        opened.clear();
        RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
        scene->addChild(banner);
        ASSERT_TRUE(runUntil([&] { return banner->isVisible(); }));
        mw::Sprite* picture = banner->getBannerSprite();
        ASSERT_NE(picture, nullptr);
        // The served picture is 4 x 2 pixels.
        const mw::Rect box = picture->getBoundingBox();
        EXPECT_FLOAT_EQ(box.size.width, 2.0f);
        EXPECT_FLOAT_EQ(box.size.height, 1.0f);
        EXPECT_FLOAT_EQ(box.getMaxY(), 480.0f) << "top edge on the window's";
        EXPECT_FLOAT_EQ(box.getMinX(), 0.0f) << "left edge on the window's";

        EXPECT_FALSE(banner->onTouchBegan(touchAt(300, 100)));
        EXPECT_FALSE(banner->onTouchBegan(touchAt(3.0f, 478.0f))) << "beside the picture";
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(banner->onTouchBegan(touchAt(1.9f, 479.1f))) << "the banner never claims a touch";
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/one"});
        banner->removeFromParent();
    }
    director->setContentScaleFactor(1.0f);
}

TEST_F(PromotionTest, TheGameItselfAndOtherCategoriesAreNotPromoted)
{
    const std::string self = game_->getAppID();
    const struct {
        std::string feed;
        std::vector<std::string> kept;
    } cases[] = {
        {app(self, "2", "s.png", "sb.png") + "," + app("a", "2", "a.png", "ab.png") + "," +
             app("b", "3", "b.png", "bb.png"),
         {"a"}},
        // Nothing of the game's own category: every other app.
        {app(self, "9", "s.png", "sb.png") + "," + app("a", "2", "a.png", "ab.png") + "," +
             app("b", "3", "b.png", "bb.png"),
         {"a", "b"}},
        {app(self, "1", "s.png", "sb.png"), {}},
    };
    for (const auto& c : cases) {
        RecommendLayer::purgeSharedRecommendLayer();
        fs::remove_all(dir_ / "save");
        fs::create_directories(dir_ / "save");
        serveFeed(c.feed);
        RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
        ASSERT_TRUE(runUntil([&] { return !banner->getRecommendInfo()->isFeedBusy() && banner->getRecommendInfo()->getInfoDict(); }));
        if (c.kept.empty()) {
            EXPECT_EQ(banner->getAppList(), nullptr);
            EXPECT_FALSE(banner->isVisible());
        } else {
            ASSERT_NE(banner->getAppList(), nullptr);
            EXPECT_EQ(ids(banner->getAppList()), c.kept);
        }
    }
}

TEST_F(PromotionTest, TheQuitDialogPromotesTheDefaultGameWithoutAPicture)
{
    Dismissals dismissals;
    struct Case {
        const char* name;
        std::string largePicture; ///< "" for none, else the bytes on disk
        bool recommended;
    };
    serveFeed(app("one", "1", "one.png", "one_big.png"));
    RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
    ASSERT_TRUE(runUntil([&] { return banner->getCurAppDict() != nullptr; }));
    NetTransfer::abortAll(); // the pictures are ours to place below
    const std::string pngBytes = bytesOf(fs::path(MW_RESOURCE_DIR) / "quit_bg_quitGame.png");
    const Case cases[] = {{"no file", "", false},
                          {"an empty file", "\n", false},
                          {"a file that is no picture", "this is no picture\n", false},
                          {"a picture on disk, never decoded before", pngBytes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        dismissals.count = 0;
        const fs::path large = dir_ / "save" / "one_big.png";
        fs::remove(large);
        mw::TextureCache::getInstance()->removeAllTextures();
        if (!c.largePicture.empty()) {
            std::ofstream(large, std::ios::binary) << (c.largePicture == "\n" ? "" : c.largePicture);
        }
        // Held here: closing drops the stage's reference, and the checks below read the dialog after that.
        const mw::RefPtr<QuitLayer> dialog(QuitLayer::create());
        ASSERT_NE(dialog.get(), nullptr);
        dialog->setDelegate(&dismissals);
        scene->addChild(dialog.get(), 99);
        ticks(1);
        ASSERT_NE(dialog->getPicture(), nullptr);
        EXPECT_EQ(dialog->getShowsRecommended(), c.recommended);
        EXPECT_EQ(dialog->getPicture()->getTexture()->getFile() == large.string(), c.recommended);
        dialog->downPress(nullptr);
        EXPECT_EQ(opened, std::vector<std::string>{c.recommended ? "https://example.com/one" : QuitLayer::kDefaultGameUrl});
        EXPECT_EQ(dismissals.count, 1);
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
    NetTransfer::resetAbort();
}

TEST_F(PromotionTest, TheQuitDialogDrawsTheExampleFeedsLargePictureOfTheBannersAppAndATapOnItOpensTheApp)
{
    // The example feed of tools/feed-server, its addresses pointing at this server.
    const fs::path example = fs::path(MW_SOURCE_DIR) / "tools" / "feed-server" / "example";
    for (const auto& entry : fs::directory_iterator(example)) {
        fs::copy_file(entry.path(), dir_ / "served" / entry.path().filename());
    }
    std::string feed = bytesOf(example / "feed.json");
    for (std::size_t at; (at = feed.find("{base}")) != std::string::npos;) {
        feed.replace(at, 6, server_->url("/files"));
    }
    std::ofstream(dir_ / "served" / "feed.json") << feed;

    // The dialog's art at 2 pixels a point, as on a 640 x 960 phone.
    director->setContentScaleFactor(2.0f);
    RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
    scene->addChild(banner, 6);
    RecommendInfo* info = banner->getRecommendInfo();
    ASSERT_TRUE(runUntil([&] { return banner->isVisible(); })) << "the banner shows an app of the feed";
    ASSERT_NE(banner->getAppList(), nullptr);
    ASSERT_EQ(banner->getAppList()->count(), 2u);
    // Both apps' pictures on disk, so whichever app the dialog promotes has its own.
    for (mw::Ref* object : *banner->getAppList()) {
        auto* app = static_cast<mw::Dictionary*>(object);
        ASSERT_TRUE(runUntil([&] {
            info->requestCheckRecommendInfo(app);
            return RecommendInfo::isExistFile(RecommendInfo::textOf(app, "icon346x200Name"));
        }));
    }
    ASSERT_TRUE(runUntil([&] { return !info->isDownloadBusy(); }));
    // Coming back to the home screen from another screen drops every texture nothing holds.
    mw::TextureCache::getInstance()->removeUnusedTextures();

    // The first dialog decodes the picture; the second finds it in the texture cache.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        opened.clear();
        const mw::RefPtr<QuitLayer> dialog(QuitLayer::create());
        scene->addChild(dialog.get(), 99);
        ticks(1);
        mw::Dictionary* app = banner->getCurAppDict();
        ASSERT_NE(app, nullptr);
        const std::string large = RecommendInfo::textOf(app, "icon346x200Name");
        EXPECT_TRUE(dialog->getShowsRecommended());

        // Drawn with the app's own 346 x 200 picture, at 2 pixels a point.
        mw::Sprite* picture = dialog->getPicture();
        ASSERT_NE(picture, nullptr);
        const mw::Texture2D* texture = picture->getTexture();
        EXPECT_EQ(texture->getFile(), large);
        EXPECT_EQ(texture->getPixelsWide(), 346);
        EXPECT_EQ(texture->getPixelsHigh(), 200);
        EXPECT_EQ(bytesOf(large), bytesOf(example / fs::path(large).filename())) << "the example feed's picture";
        const auto draws = testsupport::drawCalls(dialog.get());
        const auto drawn = std::find_if(draws.begin(), draws.end(), [&](const mw::NullRenderer::DrawCall& d) {
            return d.texture == texture->getName();
        });
        ASSERT_NE(drawn, draws.end()) << "the dialog draws the picture";
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const mw::Vertex& v : drawn->vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        EXPECT_NEAR(maxX - minX, 173.0f, 0.01f);
        EXPECT_NEAR(maxY - minY, 100.0f, 0.01f);
        const mw::Rect frame = testsupport::screenRect(picture->getParent());
        EXPECT_TRUE(frame.containsPoint(mw::Vec2(minX, minY)) && frame.containsPoint(mw::Vec2(maxX, maxY)))
            << "inside the dialog's background";

        const mw::Vec2 centre((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
        EXPECT_FALSE(dialog->onTouchBegan(touchAt(centre.x, centre.y)));
        EXPECT_EQ(opened, std::vector<std::string>{RecommendInfo::textOf(app, "url")});
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
    director->setContentScaleFactor(1.0f);
}

TEST_F(PromotionTest, BackClosesTheDialogAsCancelAndATapBesideThePictureDoesNothing)
{
    Dismissals dismissals;
    QuitLayer* dialog = QuitLayer::create();
    dialog->setDelegate(&dismissals);
    scene->addChild(dialog, 99);
    ticks(1);
    ASSERT_NE(dialog->getPicture(), nullptr);
    mw::Touch* beside = touchAt(4, 4);
    EXPECT_FALSE(dialog->onTouchBegan(beside));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog->getParent(), scene);
    const mw::Vec2 centre = dialog->getPicture()->getParent()->convertToWorldSpace(dialog->getPicture()->getPosition());
    mw::Touch* onPicture = touchAt(centre.x, centre.y);
    dialog->retain();
    EXPECT_FALSE(dialog->onTouchBegan(onPicture));
    EXPECT_EQ(opened, std::vector<std::string>{QuitLayer::kDefaultGameUrl});
    dialog->release();

    // Held here: Back drops the stage's reference before the checks below.
    const mw::RefPtr<QuitLayer> second(QuitLayer::create());
    second->setDelegate(&dismissals);
    scene->addChild(second.get(), 99);
    ticks(1);
    second->keyBackClicked();
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(dismissals.count, 2);
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace

TEST_F(PromotionTest, AnAppWhosePictureWasRefusedIsLeftOutOfTheBannersChoiceForTheRun)
{
    // Without a launched game there is no Config, so the banner picks the first app it may.
    serveFeed(app("gone", "1", server_->url("/missing.png"), server_->url("/small.png?large")) + "," +
              app("good", "1", server_->url("/small.png"), server_->url("/small.png?large")));
    RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
    RecommendInfo* info = banner->getRecommendInfo();
    ASSERT_TRUE(runUntil([&] { return banner->getAppList() && banner->getAppList()->count() == 2; }));
    auto* gone = static_cast<mw::Dictionary*>(banner->getAppList()->objectAtIndex(0));
    ASSERT_TRUE(runUntil([&] { return info->isAppRefused(gone); })) << "the 404 refuses it";
    EXPECT_TRUE(server_->saw("/missing.png"));
    for (int i = 0; i < 5; ++i) {
        banner->getCurAppInfo();
        ASSERT_NE(banner->getCurAppDict(), nullptr);
        EXPECT_EQ(banner->getCurAppDict()->valueForKey("id")->getString(), "good");
        ASSERT_TRUE(runUntil([&] { return !info->isDownloadBusy(); }));
    }
}
