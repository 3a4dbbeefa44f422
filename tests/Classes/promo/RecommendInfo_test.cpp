// The promotion feed against a real HTTP server on 127.0.0.1: fetched, cached
// for 48 hours by the engine's clock, turned into apps (bad ones left out),
// and pictures downloaded with only complete, valid PNGs kept.

#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/WallClock.h"

#include "promo/RecommendInfo.h"
#include "support/HttpTestServer.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class RecordingDelegate : public RecommendInfoDelegate {
public:
    void recommendInfoRequestSucess(mw::Dictionary* info) override { ++requests; last = info; }
    void recommendInfoCheckSucess(mw::Ref*) override { ++checks; }
    int requests = 0;
    int checks = 0;
    mw::Dictionary* last = nullptr;
};

std::string app(const std::string& id, const std::string& icon, const std::string& large)
{
    return R"({"id": ")" + id + R"(", "name": "N", "type": "1", "description": "D", "icon": ")" + icon +
           R"(", "icon346x200": ")" + large + R"(", "url": "market://details?id=)" + id + R"("})";
}

class RecommendInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testsupport::freshTestFolder("marblewick-feed");
        fs::create_directories(dir_ / "served");
        fs::create_directories(dir_ / "save");
        mw::FileUtils::getInstance()->setWritablePath((dir_ / "save").string());
        mw::Director::getInstance()->reset();
        serveFeed("{\"apps\": [" + app("a", "http://h/p/a_icon.png", "a_big.png") + "]}");
        server_ = std::make_unique<testsupport::HttpTestServer>((dir_ / "served").string());
        NetTransfer::resetAbort();
        info_ = RecommendInfo::create(settings());
        info_->setDelegate(&delegate_);
    }
    void TearDown() override
    {
        NetTransfer::resetAbort();
        info_ = nullptr;
        server_.reset();
        mw::WallClock::setFixedSeconds(std::nullopt);
        mw::Director::getInstance()->reset();
        mw::AutoreleasePool::getInstance().drain();
        fs::remove_all(dir_);
    }

    /// The feed's settings: pictures go to the save folder.
    PromotionSettings settings() const
    {
        PromotionSettings given;
        given.pictureFolder = (dir_ / "save").string() + "/";
        return given;
    }

    void serveFeed(const std::string& text) { std::ofstream(dir_ / "served" / "feed.json") << text; }
    std::string saved(const std::string& name) const { return (dir_ / "save" / name).string(); }
    std::vector<std::string> savedFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Runs the main loop's scheduler until done() or 10 s have passed.
    template <typename Done>
    bool pollUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            mw::Director::getInstance()->getScheduler()->update(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    std::vector<std::string> appIds() const
    {
        std::vector<std::string> ids;
        auto* apps = dynamic_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"));
        for (mw::Ref* object : *apps) {
            ids.push_back(static_cast<mw::Dictionary*>(object)->valueForKey("id")->getString());
        }
        return ids;
    }

    /// Parses text and builds the info dictionary from it.
    void build(const std::string& text)
    {
        cJSON* tree = cJSON_Parse(text.c_str());
        info_->createRecommendInfo(tree);
        cJSON_Delete(tree);
    }

    fs::path dir_;
    std::unique_ptr<testsupport::HttpTestServer> server_;
    mw::RefPtr<RecommendInfo> info_;
    RecordingDelegate delegate_;
};

TEST_F(RecommendInfoTest, TheFeedIsFetchedCachedAndThenReused)
{
    info_->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return delegate_.requests == 1; }));
    EXPECT_FALSE(info_->isFeedBusy());
    EXPECT_EQ(appIds(), std::vector<std::string>{"a"});
    EXPECT_EQ(savedFiles(), std::vector<std::string>{"json.text"});

    mw::RefPtr<RecommendInfo> second = RecommendInfo::create(settings());
    RecordingDelegate secondDelegate;
    second->setDelegate(&secondDelegate);
    second->requestJSONData(server_->url("/files/feed.json"));
    EXPECT_EQ(secondDelegate.requests, 1) << "a fresh cache answers at once";
    EXPECT_EQ(server_->requestCount(), 1);
}

TEST_F(RecommendInfoTest, TheCacheServesFor48HoursByTheEngineClock)
{
    const struct {
        std::int64_t age;
        bool fetched;
    } cases[] = {{172800, false}, {172801, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        std::ofstream(saved("json.text")) << "{\"apps\": [" << app("cached", "c.png", "cb.png") << "]}";
        struct stat st {};
        ASSERT_EQ(::stat(saved("json.text").c_str(), &st), 0);
        mw::WallClock::setFixedSeconds(static_cast<std::int64_t>(st.st_mtime) + c.age);
        EXPECT_EQ(info_->isNeedUpdateJSONDataFile(), !c.fetched);
        EXPECT_EQ(fs::exists(saved("json.text")), !c.fetched) << "a stale cache is deleted";
    }
    std::ofstream(saved("json.text")).close();
    EXPECT_FALSE(info_->isNeedUpdateJSONDataFile()) << "an empty cache counts as none";
}

TEST_F(RecommendInfoTest, ACachedFeedThatDoesNotParseIsFetchedAgain)
{
    std::ofstream(saved("json.text")) << "{\"apps\": [ <html>";
    info_->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return delegate_.requests == 1; }));
    EXPECT_EQ(appIds(), std::vector<std::string>{"a"});
    std::ifstream cache(saved("json.text"));
    const std::string text((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    cJSON* tree = cJSON_Parse(text.c_str());
    EXPECT_NE(tree, nullptr) << "the damaged copy was replaced";
    cJSON_Delete(tree);
}

TEST_F(RecommendInfoTest, NoServerOrNoFeedLeavesNoInfoAndAllowsARetry)
{
    for (const std::string& url : {std::string("http://127.0.0.1:1/feed.json"), server_->url("/html.json")}) {
        SCOPED_TRACE(url);
        info_->requestJSONData(url);
        ASSERT_TRUE(pollUntil([&] {
            return !mw::Director::getInstance()->getScheduler()->isScheduled("recommend_feed_poll", info_.get());
        }));
        EXPECT_EQ(info_->getInfoDict(), nullptr);
        EXPECT_EQ(delegate_.requests, 0);
        EXPECT_TRUE(savedFiles().empty());
    }
}

TEST_F(RecommendInfoTest, AppsWithBadMembersOrPictureNamesAreLeftOut)
{
    build("{\"apps\": [" + app("kept", "http://h/a/b/icon.png", "big.png") + ", " +
          R"({"id": "no-url", "name": "N", "type": "1", "description": "D", "icon": "i.png", "icon346x200": "b.png"}, )" +
          R"({"id": 7, "name": "N", "type": "1", "description": "D", "icon": "i.png", "icon346x200": "b.png", "url": "u"}, )" +
          app("up", "http://h/../x.png/..", "b.png") + ", " + app("back", "http://h/a\\\\b.png", "b.png") + ", " +
          app("empty", "http://h/", "b.png") + ", " + app("not-image", "http://h/x.sh", "b.png") + ", " +
          app("control", "http://h/x\\u0001.png", "b.png") + ", " + app("long", std::string(129, 'x') + ".png", "b.png") +
          ", " + app("etc", "http://h/etc/x.png", "http://h/y.png?v=2") + ", 42]}");
    EXPECT_EQ(appIds(), (std::vector<std::string>{"kept", "etc"}));
    auto* apps = static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"));
    auto* kept = static_cast<mw::Dictionary*>(apps->objectAtIndex(0));
    EXPECT_EQ(kept->valueForKey("iconName")->getString(), saved("icon.png"));
    EXPECT_EQ(kept->valueForKey("icon346x200Name")->getString(), saved("big.png"));
    auto* etc = static_cast<mw::Dictionary*>(apps->objectAtIndex(1));
    EXPECT_EQ(etc->valueForKey("icon346x200Name")->getString(), saved("y.png"));
    EXPECT_EQ(delegate_.requests, 1);

    build(R"({"games": []})");
    EXPECT_EQ(info_->getInfoDict(), nullptr) << "a feed without apps gives no dictionary";
    EXPECT_EQ(delegate_.requests, 1);
}

TEST_F(RecommendInfoTest, OnlyCompleteValidPicturesAreKept)
{
    const struct {
        const char* path;
        bool kept;
    } cases[] = {{"/small.png", true}, {"/huge.png", false}, {"/not-image.png", false}, {"/missing.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            fs::remove(entry.path());
        }
        build("{\"apps\": [" + app("a", server_->url(c.path), server_->url("/small.png?large")) + "]}");
        auto* apps = static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"));
        info_->requestCheckRecommendInfo(static_cast<mw::Dictionary*>(apps->objectAtIndex(0)));
        const int checks = delegate_.checks;
        ASSERT_TRUE(pollUntil([&] { return delegate_.checks == checks + 1; }));
        const std::string name = fs::path(c.path).filename().string();
        std::vector<std::string> expected{"small.png"};
        if (c.kept && name != "small.png") {
            expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(savedFiles(), expected);
    }
}

TEST_F(RecommendInfoTest, ARequestWhileTheFeedIsBusyDoesNothing)
{
    info_->requestJSONData(server_->url("/hang"));
    info_->requestJSONData(server_->url("/files/feed.json"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(server_->saw("/files/feed.json"));
    NetTransfer::abortAll();
}

} // namespace
