// Transfers against a real HTTP server on 127.0.0.1: the feed and pictures
// arrive, failures leave nothing behind, and hostile servers cannot hold a
// worker past its limits or write anything but complete files.

#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include "promo/CurlHttpGet.h"
#include "promo/NetTransfer.h"
#include "support/HttpTestServer.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The target of the call-backs: counts them (from the worker thread).
class Target : public mw::Ref {
public:
    void arrived() { calls.fetch_add(1); }
    std::atomic<int> calls{0};
};

class NetTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testsupport::freshTestFolder("marblewick-net");
        fs::create_directories(dir_ / "served");
        fs::create_directories(dir_ / "out");
        std::ofstream(dir_ / "served" / "feed.json") << R"({"apps": [{"id": "a"}]})";
        server_ = std::make_unique<testsupport::HttpTestServer>((dir_ / "served").string());
        NetTransfer::resetAbort();
    }
    void TearDown() override
    {
        NetTransfer::resetAbort();
        server_.reset();
        mw::AutoreleasePool::getInstance().drain();
        fs::remove_all(dir_);
    }

    std::string out(const std::string& name) const { return (dir_ / "out" / name).string(); }
    std::vector<std::string> outFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Waits (at most timeout) for the worker to have finished.
    static bool waitForWorkers(std::chrono::seconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (NetTransfer::runningWorkers() > 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return NetTransfer::runningWorkers() == 0;
    }

    /// A feed transfer that the server holds open, once the server has its request.
    mw::RefPtr<NetTransfer> startHanging()
    {
        mw::RefPtr<NetTransfer> transfer =
            NetTransfer::loadJSON(server_->url("/hang").c_str(), &target_, &Target::arrived);
        while (transfer && !server_->saw("/hang")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return transfer;
    }

    fs::path dir_;
    std::unique_ptr<testsupport::HttpTestServer> server_;
    Target target_;
};

TEST_F(NetTransferTest, FeedArrivesParsedAndTheCallBackRuns)
{
    mw::RefPtr<NetTransfer> transfer =
        NetTransfer::loadJSON(server_->url("/files/feed.json").c_str(), &target_, &Target::arrived);
    ASSERT_NE(transfer, nullptr);
    cJSON* tree = transfer->getResultJSON();
    EXPECT_EQ(target_.calls.load(), 1);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(cJSON_IsArray(cJSON_GetObjectItem(tree, "apps")));
}

TEST_F(NetTransferTest, AnHtmlPageGivesNoTreeButStillCallsBack)
{
    mw::RefPtr<NetTransfer> transfer =
        NetTransfer::loadJSON(server_->url("/html.json").c_str(), &target_, &Target::arrived);
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->getResultJSON(), nullptr);
    EXPECT_EQ(target_.calls.load(), 1);
}

TEST_F(NetTransferTest, AFailedPictureLeavesNoFileAndTheListGoesOn)
{
    mw::RefPtr<NetTransfer> single = NetTransfer::downloadFile(server_->url("/missing.png").c_str(),
                                                               out("missing.png").c_str(), &target_, &Target::arrived);
    ASSERT_TRUE(single->getResultDownload());
    EXPECT_EQ(target_.calls.load(), 0) << "a failed single download does not call back";

    mw::RefPtr<NetTransfer> list = NetTransfer::downloadFileList(
        {{server_->url("/missing.png"), out("missing.png")}, {server_->url("/small.png"), out("small.png")}}, &target_,
        &Target::arrived);
    ASSERT_TRUE(list->getResultDownload());
    EXPECT_EQ(target_.calls.load(), 1);
    EXPECT_EQ(outFiles(), std::vector<std::string>{"small.png"});
}

TEST_F(NetTransferTest, ADestinationInAMissingFolderFetchesNothing)
{
    EXPECT_FALSE(NetTransfer::downloadFileSynchronous(server_->url("/small.png").c_str(),
                                                      (dir_ / "nowhere" / "small.png").c_str()));
    EXPECT_FALSE(server_->saw("/small.png"));
}

// A program that installs no HTTP GET (the tools) fails every transfer and reaches no server.
TEST_F(NetTransferTest, WithoutAnHttpGetNothingGoesOutAndNothingIsLeft)
{
    NetTransfer::setHttpGet(nullptr);
    EXPECT_EQ(NetTransfer::loadJSONSynchronous(server_->url("/files/feed.json").c_str()), nullptr);
    EXPECT_FALSE(NetTransfer::downloadFileSynchronous(server_->url("/small.png").c_str(), out("small.png").c_str()));
    mw::RefPtr<NetTransfer> list =
        NetTransfer::downloadFileList({{server_->url("/small.png"), out("small.png")}}, &target_, &Target::arrived);
    ASSERT_TRUE(list->getResultDownload());
    EXPECT_EQ(target_.calls.load(), 1) << "a list calls back even when nothing arrived";
    NetTransfer::setHttpGet(&CurlHttpGet::instance());
    EXPECT_FALSE(server_->saw("/small.png"));
    EXPECT_FALSE(server_->saw("/files/feed.json"));
    EXPECT_TRUE(outFiles().empty());
}

TEST_F(NetTransferTest, AnEmptyListCallsBackAtOnce)
{
    mw::RefPtr<NetTransfer> list = NetTransfer::downloadFileList({}, &target_, &Target::arrived);
    ASSERT_TRUE(list->getResultDownload());
    EXPECT_EQ(target_.calls.load(), 1);
}

struct HostileCase {
    const char* path;
    bool json;                ///< fetched as the feed, else as a picture
    TransferLimits limits;
    int withinSeconds;        ///< the worker must have ended by then
};

TEST_F(NetTransferTest, HostileServersEndWithinTheLimitsAndLeaveNothing)
{
    TransferLimits quick{1u << 20, 3};
    quick.lowSpeedSeconds = 2;
    const HostileCase cases[] = {
        {"/hang", true, quick, 6},         // accepts and never answers
        {"/endless", true, quick, 6},      // a body without end: the size cap
        {"/trickle", false, quick, 6},     // a byte a second: the low-speed limit
        {"/deep.json", true, quick, 6},    // 100,000 levels of nesting
        {"/loop", true, quick, 6},         // a redirect loop
        {"/to-file", false, quick, 6},     // a redirect to file://
        {"/endless", false, quick, 6},     // a picture without end: the size cap
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = Clock::now();
        mw::RefPtr<NetTransfer> transfer;
        if (c.json) {
            transfer = NetTransfer::loadJSON(server_->url(c.path).c_str(), &target_, &Target::arrived, c.limits);
            ASSERT_NE(transfer, nullptr);
            ASSERT_TRUE(waitForWorkers(std::chrono::seconds(c.withinSeconds)));
            EXPECT_EQ(transfer->getResultJSON(), nullptr);
        } else {
            transfer = NetTransfer::downloadFile(server_->url(c.path).c_str(), out("picture.png").c_str(), &target_,
                                                 &Target::arrived, c.limits);
            ASSERT_NE(transfer, nullptr);
            ASSERT_TRUE(waitForWorkers(std::chrono::seconds(c.withinSeconds)));
            EXPECT_TRUE(transfer->getResultDownload());
        }
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.withinSeconds));
        EXPECT_TRUE(server_->saw(c.path));
        EXPECT_TRUE(outFiles().empty()) << "left behind: " << outFiles().front();
    }
}

TEST_F(NetTransferTest, AbortEndsAHangingTransferWithinASecond)
{
    mw::RefPtr<NetTransfer> transfer = startHanging();
    ASSERT_NE(transfer, nullptr);
    const auto start = Clock::now();
    NetTransfer::abortAll();
    EXPECT_EQ(NetTransfer::runningWorkers(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(transfer->getResultJSON(), nullptr);
    // Once aborted, nothing new goes out until allowed again.
    EXPECT_FALSE(NetTransfer::downloadFileSynchronous(server_->url("/small.png").c_str(), out("small.png").c_str()));
    EXPECT_FALSE(server_->saw("/small.png"));
}

// The transfer owns its worker: letting go of a hanging one aborts only it
// and joins it well within its time-out, and a transfer beside it goes on.
TEST_F(NetTransferTest, DroppingAHangingTransferAbortsAndJoinsOnlyIt)
{
    mw::RefPtr<NetTransfer> hanging = startHanging();
    ASSERT_NE(hanging, nullptr);
    EXPECT_EQ(hanging->getState(), NetTransfer::State::Running);
    mw::AutoreleasePool::getInstance().drain();
    const auto start = Clock::now();
    hanging = nullptr;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(NetTransfer::downloadFileSynchronous(server_->url("/small.png").c_str(), out("small.png").c_str()))
        << "the abort was this transfer's own";
    EXPECT_TRUE(waitForWorkers(std::chrono::seconds(2)));
}

} // namespace
