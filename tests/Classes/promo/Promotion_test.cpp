// The banner and the quit dialog against a real HTTP server on 127.0.0.1:
// which apps are promoted, the picture shown and tapped, the dialog's picture,
// its default game and its buttons.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/runtime/Touch.h"
#include "engine/textures/TextureCache.h"

#include "app/GameApp.h"
#include "promo/QuitLayer.h"
#include "promo/RecommendLayer.h"
#include "support/HttpTestServer.h"
#include "support/TestFolder.h"
#include "support/StageTest.h"

namespace {

namespace fs = std::filesystem;

std::string app(const std::string& id, const std::string& type, const std::string& icon, const std::string& large)
{
    return R"({"id": ")" + id + R"(", "name": "N", "type": ")" + type + R"(", "description": "D", "icon": ")" + icon +
           R"(", "icon346x200": ")" + large + R"(", "url": "https://example.com/)" + id + R"("})";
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
        bool decoded;             ///< the banner had it decoded into the texture cache
        bool recommended;
    };
    serveFeed(app("one", "1", "one.png", "one_big.png"));
    RecommendLayer* banner = RecommendLayer::sharedRecommendLayer();
    ASSERT_TRUE(runUntil([&] { return banner->getCurAppDict() != nullptr; }));
    NetTransfer::abortAll(); // the pictures are ours to place below
    std::ifstream png(std::string(MW_RESOURCE_DIR) + "/quit_bg_quitGame.png", std::ios::binary);
    const std::string pngBytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    const Case cases[] = {{"no file", "", false, false},
                          {"an empty file", "\n", false, false},
                          {"a picture on disk, not decoded yet", pngBytes, false, false},
                          {"a picture the banner decoded", pngBytes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        dismissals.count = 0;
        fs::remove(dir_ / "save" / "one_big.png");
        if (!c.largePicture.empty()) {
            std::ofstream(dir_ / "save" / "one_big.png", std::ios::binary) << (c.largePicture == "\n" ? "" : c.largePicture);
        }
        if (c.decoded) {
            const std::string large = (dir_ / "save" / "one_big.png").string();
            banner->loadRecommendImage();
            ASSERT_TRUE(runUntil([&] { return mw::TextureCache::getInstance()->getTextureForKey(large) != nullptr; }));
        }
        // Held here: closing drops the stage's reference, and the checks below read the dialog after that.
        const mw::RefPtr<QuitLayer> dialog(QuitLayer::create());
        ASSERT_NE(dialog.get(), nullptr);
        dialog->setDelegate(&dismissals);
        scene->addChild(dialog.get(), 99);
        ticks(1);
        ASSERT_NE(dialog->getPicture(), nullptr);
        EXPECT_EQ(dialog->getShowsRecommended(), c.recommended);
        dialog->downPress(nullptr);
        EXPECT_EQ(opened, std::vector<std::string>{c.recommended ? "https://example.com/one" : QuitLayer::kDefaultGameUrl});
        EXPECT_EQ(dismissals.count, 1);
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
    NetTransfer::resetAbort();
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
