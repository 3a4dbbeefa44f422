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
#include <functional>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/WallClock.h"

#include "promo/RecommendInfo.h"
#include "saves/GameDataMananger.h"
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
    EXPECT_EQ(savedFiles(), std::vector<std::string>{"json.text"}) << "names are recorded before a download";

    mw::RefPtr<RecommendInfo> second = RecommendInfo::create(settings());
    RecordingDelegate secondDelegate;
    second->setDelegate(&secondDelegate);
    second->requestJSONData(server_->url("/files/feed.json"));
    EXPECT_EQ(secondDelegate.requests, 0) << "the cache is read and parsed on a worker";
    ASSERT_TRUE(pollUntil([&] { return secondDelegate.requests == 1; }));
    EXPECT_TRUE(second->isFeedBusy()) << "a feed from the cache stays busy";
    EXPECT_EQ(server_->requestCount(), 1);
}

TEST_F(RecommendInfoTest, TheCacheServesFor48HoursByTheEngineClock)
{
    const struct {
        std::int64_t age;
        bool fetched;
    } cases[] = {{172800, false}, {172801, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        std::ofstream(saved("json.text")) << "{\"apps\": [" << app("cached", "c.png", "cb.png") << "]}";
        struct stat st {};
        ASSERT_EQ(::stat(saved("json.text").c_str(), &st), 0);
        mw::WallClock::setFixedSeconds(static_cast<std::int64_t>(st.st_mtime) + c.age);
        EXPECT_EQ(info_->isNeedUpdateJSONDataFile(), !c.fetched);
        EXPECT_EQ(fs::exists(saved("json.text")), !c.fetched) << "a stale cache (or one from the future) is deleted";
    }
    std::ofstream(saved("json.text")).close();
    EXPECT_FALSE(info_->isNeedUpdateJSONDataFile()) << "an empty cache counts as none";
}

TEST_F(RecommendInfoTest, ACachedFeedThatDoesNotParseOrPassesTheFeedsCapIsFetchedAgain)
{
    const std::string valid = "{\"apps\": [" + app("cached", "c.png", "cb.png") + "]}";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"does not parse", "{\"apps\": [ <html>"},
                 {"one byte over 1 MiB", valid + std::string((1u << 20) + 1 - valid.size(), ' ')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mw::RefPtr<RecommendInfo> info = RecommendInfo::create();
        RecordingDelegate delegate;
        info->setDelegate(&delegate);
        std::ofstream(saved("json.text")) << c.text;
        info->requestJSONData(server_->url("/files/feed.json"));
        ASSERT_TRUE(pollUntil([&] { return delegate.requests == 1; }));
        auto* apps = dynamic_cast<mw::Array*>(info->getInfoDict()->objectForKey("apps"));
        ASSERT_EQ(apps->count(), 1u);
        EXPECT_EQ(static_cast<mw::Dictionary*>(apps->objectAtIndex(0))->valueForKey("id")->getString(), "a")
            << "the feed came from the server";
        std::ifstream cache(saved("json.text"));
        const std::string text((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
        cJSON* tree = cJSON_Parse(text.c_str());
        EXPECT_NE(tree, nullptr) << "the damaged copy was replaced";
        cJSON_Delete(tree);
    }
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

TEST_F(RecommendInfoTest, OnlyPicturesThatDecodeWithinTheirBoundAreKeptAndARefusedOneIsAskedForOnce)
{
    const struct {
        const char* path;
        bool kept;
    } cases[] = {{"/small.png", true},      {"/huge.png", false},    {"/bomb.png", false},
                 {"/truncated.png", false}, {"/not-image.png", false}, {"/missing.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            if (entry.path().extension() == ".png") {
                fs::remove(entry.path());
            }
        }
        const int before = server_->requestCount();
        build("{\"apps\": [" + app("a", server_->url(c.path), server_->url("/small.png?large")) + "]}");
        auto* apps = static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"));
        auto* app = static_cast<mw::Dictionary*>(apps->objectAtIndex(0));
        info_->requestCheckRecommendInfo(app);
        const int checks = delegate_.checks;
        ASSERT_TRUE(pollUntil([&] { return delegate_.checks == checks + 1; }));
        const std::string name = fs::path(c.path).filename().string();
        std::vector<std::string> expected{"json.text.pictures", "small.png"};
        if (c.kept && name != "small.png") {
            expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(savedFiles(), expected);
        EXPECT_EQ(info_->isAppRefused(app), !c.kept);

        // The banner asks again every 20 s: a refused picture is not fetched again.
        // Both pictures of the first check must have been counted before.
        ASSERT_TRUE(server_->waitForRequests(before + 2));
        const int requests = server_->requestCount();
        info_->requestCheckRecommendInfo(app);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        mw::Director::getInstance()->getScheduler()->update(0.1f);
        EXPECT_EQ(server_->requestCount(), requests);
        EXPECT_EQ(delegate_.checks, checks + (c.kept ? 2 : 1)) << "a kept pair is reported at once";
    }
}

TEST_F(RecommendInfoTest, APictureNameHeldByAFifoIsLeftAloneAndRefusedWithoutARequest)
{
    build("{\"apps\": [" + app("a", server_->url("/files/icon.png"), server_->url("/small.png")) + "]}");
    ASSERT_EQ(::mkfifo(saved("icon.png").c_str(), 0600), 0);
    auto* app = static_cast<mw::Dictionary*>(static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"))->objectAtIndex(0));
    info_->requestCheckRecommendInfo(app);
    const int checks = delegate_.checks;
    ASSERT_TRUE(pollUntil([&] { return delegate_.checks == checks + 1; }));
    EXPECT_TRUE(info_->isAppRefused(app));
    struct stat status {};
    ASSERT_EQ(::lstat(saved("icon.png").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "left alone";
    EXPECT_FALSE(server_->saw("/files/icon.png"));
    EXPECT_TRUE(server_->saw("/small.png"));
}

TEST_F(RecommendInfoTest, PicturesStayWithinTheirTotalAndThoseOfAppsNoLongerInTheFeedAreRemoved)
{
    build("{\"apps\": [" + app("dropped", "gone.png", "gone_big.png") + "]}");
    std::ofstream(saved("gone.png")) << "a picture of an app the next feed drops";
    std::string feed = "{\"apps\": [";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        feed += (i ? ", " : "") + app("app" + n, server_->url("/noise/i" + n + ".png"), server_->url("/noise/l" + n + ".png"));
    }
    build(feed + "]}");
    EXPECT_FALSE(fs::exists(saved("gone.png")));

    auto* apps = static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"));
    int refused = 0;
    for (mw::Ref* object : *apps) {
        auto* app = static_cast<mw::Dictionary*>(object);
        const int checks = delegate_.checks;
        info_->requestCheckRecommendInfo(app);
        ASSERT_TRUE(pollUntil([&] { return delegate_.checks == checks + 1; }));
        refused += info_->isAppRefused(app);
    }
    const auto total = [&] {
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            bytes += entry.path().extension() == ".png" ? entry.file_size() : 0;
        }
        return bytes;
    };
    EXPECT_GT(total(), 8u << 20);
    EXPECT_LE(total(), RecommendInfo::kMaxPictureBytes);
    EXPECT_GE(refused, 1) << "eight pictures of 3.3 MB do not fit in 16 MiB";

    // Pictures an older run kept past the total go when the next feed arrives, the later apps' first.
    for (int i = 0; i < 4; ++i) {
        for (const char* kind : {"i", "l"}) {
            const std::string name = kind + std::to_string(i) + ".png";
            if (!fs::exists(saved(name))) {
                fs::copy_file(saved("i0.png"), saved(name));
            }
        }
    }
    ASSERT_GT(total(), RecommendInfo::kMaxPictureBytes);
    build(feed + "]}");
    EXPECT_LE(total(), RecommendInfo::kMaxPictureBytes);
    EXPECT_TRUE(fs::exists(saved("i0.png")));
    EXPECT_FALSE(fs::exists(saved("l3.png")));
}

TEST_F(RecommendInfoTest, PictureNamesThatCouldBeTheGamesOwnFilesLeaveNoFile)
{
    std::string feed = "{\"apps\": [";
    const char* names[] = {"GameData_evil.png", "x_gamedata.png", "json.text.png", ".hidden.png", ".json.text.tmpAbC123.png"};
    for (const char* name : names) {
        feed += app(name, server_->url(std::string("/files/") + name), server_->url("/small.png")) + ", ";
    }
    serveFeed(feed + app("fine", server_->url("/small.png"), server_->url("/small.png?large")) + "]}");
    for (const char* name : names) {
        std::ifstream png(std::string(MW_RESOURCE_DIR) + "/quit_bg_quitGame.png", std::ios::binary);
        std::ofstream(dir_ / "served" / name, std::ios::binary) << png.rdbuf();
    }
    info_->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return delegate_.requests == 1; }));
    EXPECT_EQ(appIds(), std::vector<std::string>{"fine"});
    for (mw::Ref* object : *static_cast<mw::Array*>(info_->getInfoDict()->objectForKey("apps"))) {
        info_->requestCheckRecommendInfo(static_cast<mw::Dictionary*>(object));
    }
    ASSERT_TRUE(pollUntil([&] { return delegate_.checks == 1; }));
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"json.text", "json.text.pictures", "small.png"}));
}

TEST_F(RecommendInfoTest, OnlyAFeedAnswered200Or201IsUsedOrCached)
{
    std::ofstream(dir_ / "served" / "maintenance.json") << R"({"error": "maintenance"})";
    const struct {
        const char* path;
        bool used;
    } cases[] = {{"/status/200/feed.json", true},  {"/status/201/feed.json", true},
                 {"/status/202/feed.json", false}, {"/status/404/feed.json", false},
                 {"/status/500/maintenance.json", false}, {"/status/503/feed.json", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fs::remove(saved("json.text"));
        mw::RefPtr<RecommendInfo> info = RecommendInfo::create(settings());
        RecordingDelegate delegate;
        info->setDelegate(&delegate);
        info->requestJSONData(server_->url(c.path));
        ASSERT_TRUE(pollUntil([&] {
            return !mw::Director::getInstance()->getScheduler()->isScheduled("recommend_feed_poll", info.get());
        }));
        EXPECT_TRUE(server_->saw(c.path));
        EXPECT_EQ(delegate.requests, c.used ? 1 : 0);
        EXPECT_EQ(info->getInfoDict() != nullptr, c.used);
        EXPECT_EQ(fs::exists(saved("json.text")), c.used) << "only a feed is cached, so the next start asks again";
        EXPECT_FALSE(info->isFeedBusy()) << "a refused answer allows a retry";
    }
}

/// A feed without white space of exactly size bytes: apps that each carry the
/// ignored member extra, the last one's description filling up the rest.
std::string feedOfSize(std::size_t size, const std::string& extra)
{
    const auto entry = [&](int i) {
        const std::string n = std::to_string(i);
        std::string text = R"({"id":"app)";
        text.append(n).append(R"(","name":"N","type":"1","description":"","icon":"i)").append(n);
        text.append(R"(.png","icon346x200":"l)").append(n).append(R"(.png","url":"u","extra":)").append(extra);
        return text.append("}");
    };
    std::string feed = R"({"apps":[)";
    feed.append(entry(0));
    for (int i = 1; feed.size() + entry(i).size() + 1000 < size; ++i) {
        feed.append(",").append(entry(i));
    }
    feed.append("]}");
    feed.insert(feed.rfind(R"("description":"")") + 15, size - feed.size(), 'd');
    return feed;
}

TEST_F(RecommendInfoTest, AFeedAtTheCapIsCachedSoThatTheNextStartReadsItBackWithoutAFetch)
{
    const std::size_t cap = TransferLimits::feed().maxBytes;
    std::string numbers = "[1E9";
    for (int i = 0; i < 19; ++i) {
        numbers += ",1E9";
    }
    const struct {
        const char* name;
        std::string extra;
        bool cached;
    } cases[] = {
        // Printed with indentation, this feed would be over twice the cap.
        {"members nested deep", R"({"a":{"b":{"c":{"d":{"e":{"f":[["x",["y",{"g":"z"}]]]}}}}}})", true},
        // 1E9 prints as 1000000000: a copy the next start would refuse is not written.
        {"numbers that print longer", numbers + "]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(saved("json.text"));
        const std::string feed = feedOfSize(cap, c.extra);
        ASSERT_EQ(feed.size(), cap);
        serveFeed(feed);
        cJSON* served = cJSON_Parse(feed.c_str());
        const int apps = cJSON_GetArraySize(cJSON_GetObjectItem(served, "apps"));
        const int before = server_->requestCount();
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            mw::RefPtr<RecommendInfo> info = RecommendInfo::create(settings());
            RecordingDelegate delegate;
            info->setDelegate(&delegate);
            info->requestJSONData(server_->url("/files/feed.json"));
            ASSERT_TRUE(pollUntil([&] { return delegate.requests == 1; }));
            EXPECT_EQ(static_cast<mw::Array*>(info->getInfoDict()->objectForKey("apps"))->count(),
                      static_cast<unsigned>(apps));
        }
        EXPECT_EQ(server_->requestCount() - before, c.cached ? 1 : 2) << "the second start read the cache";
        if (c.cached) {
            ASSERT_TRUE(fs::exists(saved("json.text")));
            EXPECT_LE(fs::file_size(saved("json.text")), cap);
            std::ifstream in(saved("json.text"));
            cJSON* cached = cJSON_Parse(std::string(std::istreambuf_iterator<char>(in), {}).c_str());
            EXPECT_TRUE(cJSON_Compare(served, cached, true)) << "the cache holds the feed as served";
            cJSON_Delete(cached);
        } else {
            EXPECT_FALSE(fs::exists(saved("json.text")));
        }
        cJSON_Delete(served);
    }
}

/// Asks for both pictures of every app the info holds and waits for each answer.
void fetchPictures(RecommendInfo* info, RecordingDelegate& delegate, const std::function<bool(std::function<bool()>)>& poll)
{
    for (mw::Ref* object : *static_cast<mw::Array*>(info->getInfoDict()->objectForKey("apps"))) {
        const int checks = delegate.checks;
        info->requestCheckRecommendInfo(static_cast<mw::Dictionary*>(object));
        ASSERT_TRUE(poll([&] { return delegate.checks == checks + 1; }));
    }
}

TEST_F(RecommendInfoTest, AFeedRemovesOnlyThePicturesAndTemporariesTheGameWroteAndNoForeignFile)
{
    // A real save beside everything: the save manager sweeps at start too.
    GameDataMananger::createWithDirectory((dir_ / "save").string(), "test.app", "1.0")->setIntegerForKey("k", 7);
    // The files but the save family, whose rotation is the save manager's.
    const auto files = [&] {
        std::vector<std::string> names;
        for (const std::string& name : savedFiles()) {
            std::string tag;
            long long index = 0;
            if (!GameDataMananger::parseFamilyName(name, tag, index)) {
                names.push_back(name);
            }
        }
        return names;
    };
    // Everything the player or other programs keep here, of every kind the
    // game writes or could take for its own.
    const std::vector<std::string> foreign = {
        "holiday_photo.png", "scan.jpg", "photo.jpeg", "anim.gif", "sticker.webp", "LOUD.PNG", "quit_bg_quitGame.png",
        "notes.txt", "GameData.bak", ".holiday_photo.png.tmpAbC123", ".notes.txt.tmpq1W2e3", ".GameData.bak.tmpAbC123",
        ".GameData_1_0_0_7 (copy).xml.tmpAbC123", ".json.text.old.tmpAbC123", ".x.tmpAbC123"};
    for (const std::string& name : foreign) {
        std::ofstream(saved(name)) << "the player's " << name;
    }
    fs::create_symlink(saved("holiday_photo.png"), saved("link.png"));
    std::ifstream png(std::string(MW_RESOURCE_DIR) + "/quit_bg_quitGame.png", std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(png)), {});
    for (const char* name : {"old_icon.png", "old_big.png", "two_big.png", "new.png", "new_big.png", "holiday_photo.png"}) {
        std::ofstream(dir_ / "served" / name, std::ios::binary) << picture;
    }
    const auto served = [&](const char* name) { return server_->url(std::string("/files/") + name); };

    // First start: a feed whose second app names the player's photo, which is
    // there already, beside a picture that is not.
    serveFeed("{\"apps\": [" + app("one", served("old_icon.png"), served("old_big.png")) + ", " +
              app("two", served("holiday_photo.png"), served("two_big.png")) + "]}");
    info_->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return delegate_.requests == 1; }));
    fetchPictures(info_.get(), delegate_, [&](std::function<bool()> done) { return pollUntil(done); });
    ASSERT_TRUE(fs::exists(saved("old_icon.png")) && fs::exists(saved("old_big.png")) && fs::exists(saved("two_big.png")));
    info_ = nullptr;

    // The run is killed in the middle of its writes, and two days pass.
    const std::vector<std::string> ownTemporaries = {".GameData_1_0_0_9.xml.tmpAbC123", ".json.text.tmpAbC123",
                                                     ".json.text.pictures.tmpAbC123", ".old_icon.png.tmpAbC123"};
    for (const std::string& name : ownTemporaries) {
        std::ofstream(saved(name)) << "half written";
    }
    struct stat cache {};
    ASSERT_EQ(::stat(saved("json.text").c_str(), &cache), 0);
    mw::WallClock::setFixedSeconds(static_cast<std::int64_t>(cache.st_mtime) + RecommendInfo::kCacheSeconds + 1);

    // Second start: the saves load, and the new feed drops every picture of the first.
    EXPECT_EQ(GameDataMananger::createWithDirectory((dir_ / "save").string(), "test.app", "1.0")->getIntegerForKey("k", 0), 7);
    serveFeed("{\"apps\": [" + app("three", served("new.png"), served("new_big.png")) + "]}");
    mw::RefPtr<RecommendInfo> second = RecommendInfo::create(settings());
    RecordingDelegate secondDelegate;
    second->setDelegate(&secondDelegate);
    second->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return secondDelegate.requests == 1; }));
    fetchPictures(second.get(), secondDelegate, [&](std::function<bool()> done) { return pollUntil(done); });

    for (const std::string& name : foreign) {
        std::ifstream in(saved(name));
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "the player's " + name)
            << name << " was changed";
    }
    EXPECT_TRUE(fs::is_symlink(saved("link.png")));
    std::vector<std::string> expected = foreign;
    expected.insert(expected.end(), {"link.png", "json.text", "json.text.pictures", "new.png", "new_big.png"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected) << "the first feed's pictures and the game's own temporaries are gone";
}

TEST_F(RecommendInfoTest, TheCachedFeedOfABuildThatKeptNoRecordSaysWhichPicturesTheGameSaved)
{
    // An older build cached its feed formatted and kept no record; its cache has gone stale.
    std::ofstream(saved("json.text")) << "{\n\t\"apps\":\t[" << app("old", "http://h/old.png", "old_big.png") << "]\n}";
    for (const char* name : {"old.png", "old_big.png", "photo.png", ".old.png.tmpAbC123", ".photo.png.tmpAbC123"}) {
        std::ofstream(saved(name)) << name;
    }
    struct stat cache {};
    ASSERT_EQ(::stat(saved("json.text").c_str(), &cache), 0);
    mw::WallClock::setFixedSeconds(static_cast<std::int64_t>(cache.st_mtime) + RecommendInfo::kCacheSeconds + 1);

    mw::RefPtr<RecommendInfo> info = RecommendInfo::create(settings());
    EXPECT_FALSE(fs::exists(saved(".old.png.tmpAbC123")));
    EXPECT_TRUE(fs::exists(saved(".photo.png.tmpAbC123")));
    RecordingDelegate delegate;
    info->setDelegate(&delegate);
    info->requestJSONData(server_->url("/files/feed.json"));
    ASSERT_TRUE(pollUntil([&] { return delegate.requests == 1; }));
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{".photo.png.tmpAbC123", "json.text", "json.text.pictures", "photo.png"}));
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
