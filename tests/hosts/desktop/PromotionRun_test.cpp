// The game played headless against hostile promotion servers on 127.0.0.1:
// the request goes out, no frame waits for the network, the game exits at
// once with a transfer still running, and the writable folder holds nothing
// but saves, the feed cache with its record of pictures, and complete, valid
// pictures.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/textures/Image.h"
#include "promo/RecommendInfo.h"
#include "support/HttpTestServer.h"
#include "support/TestFolder.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";

/// The home screen (and with it the banner's feed request) comes at tick 540.
constexpr int kTicks = 640;

struct GameRun {
    testsupport::CommandResult result;
    double seconds = 0;
    double longestMs = -1;
    long longestTick = -1;
};

class PromotionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testsupport::freshTestFolder("marblewick-promo-run");
        fs::create_directories(dir_ / "served");
        server_ = std::make_unique<testsupport::HttpTestServer>((dir_ / "served").string());
    }
    void TearDown() override
    {
        server_.reset();
        fs::remove_all(dir_);
    }

    GameRun play(const std::string& feedUrl, const fs::path& save)
    {
        fs::remove_all(save);
        fs::create_directories(save);
        GameRun run;
        const auto start = std::chrono::steady_clock::now();
        run.result = testsupport::runCommand(kProgram + " --headless --frame 320x480 --log info --resources " +
                                             MW_RESOURCE_DIR + " --writable-dir '" + save.string() + "' --ticks " +
                                             std::to_string(kTicks) + " --feed-url '" + feedUrl + "'");
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::smatch match;
        if (std::regex_search(run.result.output, match, std::regex(R"(longest frame ([0-9.]+) ms \(tick (\d+)\))"))) {
            run.longestMs = std::stod(match[1]);
            run.longestTick = std::stol(match[2]);
        }
        return run;
    }

    /// Fails for anything in save that is not a save, the feed cache, its record or a valid picture.
    static void expectOnlyOwnFiles(const fs::path& save)
    {
        for (const auto& entry : fs::directory_iterator(save)) {
            const std::string name = entry.path().filename().string();
            const bool saveFile = name.rfind("GameData_", 0) == 0 && entry.path().extension() == ".xml";
            const bool picture = entry.path().extension() == ".png" && mw::Image().initWithFile(entry.path().string());
            EXPECT_TRUE(saveFile || name == RecommendInfo::kCacheFileName || name == PictureRecord::kFileName || picture)
                << "unexpected file " << name;
        }
    }

    fs::path dir_;
    std::unique_ptr<testsupport::HttpTestServer> server_;
};

TEST_F(PromotionRunTest, HostileServersNeitherHoldUpTheGameNorLeaveFilesBehind)
{
    // The frames of a run with no feed at all: the longest one builds a screen.
    const GameRun quiet = play("", dir_ / "quiet");
    ASSERT_EQ(quiet.result.status, 0) << quiet.result.output;

    const std::string app = R"({"id": "%s", "name": "N", "type": "1", "description": "D", "icon": "%s", "icon346x200": "%s", "url": "u"})";
    const auto entry = [&](const std::string& id, const std::string& icon, const std::string& large) {
        std::string text = app;
        for (const std::string& value : {id, icon, large}) {
            text.replace(text.find("%s"), 2, value);
        }
        return text;
    };
    std::ofstream(dir_ / "served" / "pictures.json")
        << "{\"apps\": [" << entry("big", server_->url("/huge.png"), server_->url("/not-image.png")) << ", "
        << entry("up", server_->url("/files/../x.png"), server_->url("/etc/x.png")) << ", "
        << entry("back", "a\\\\b.png", server_->url("/")) << ", "
        << entry("slow", server_->url("/trickle"), server_->url("/endless")) << "]}";

    const struct {
        std::string feed;
        std::string seen; ///< a request the server must have had
    } cases[] = {
        {server_->url("/hang"), "/hang"},          {server_->url("/endless"), "/endless"},
        {server_->url("/trickle"), "/trickle"},    {server_->url("/deep.json"), "/deep.json"},
        {server_->url("/loop"), "/loop"},          {server_->url("/to-file"), "/to-file"},
        {server_->url("/html.json"), "/html.json"}, {server_->url("/files/pictures.json"), "/files/pictures.json"},
        {"http://127.0.0.1:1/recommend/more_android.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feed);
        const fs::path save = dir_ / "save";
        const GameRun run = play(c.feed, save);
        EXPECT_EQ(run.result.status, 0) << run.result.output;
        if (!c.seen.empty()) {
            EXPECT_TRUE(server_->saw(c.seen));
        }
        // A stalled transfer would hold a frame, or the exit, for its time-outs
        // (15 to 60 s); a busy machine's frames may vary by far less than a second.
        EXPECT_LT(run.seconds, quiet.seconds + 8.0);
        EXPECT_LT(run.longestMs, quiet.longestMs + 1000.0)
            << "longest frame " << run.longestMs << " ms at tick " << run.longestTick << ", without a feed "
            << quiet.longestMs << " ms at tick " << quiet.longestTick;
        expectOnlyOwnFiles(save);
    }
}

} // namespace
