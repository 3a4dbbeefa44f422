// What the promotion feed costs the main thread when it comes from its cache:
// the longest single main-thread step (the request, then each 0.1 s poll)
// from asking for the feed to the delegate holding the apps. Reading and
// parsing the cached copy run on a worker, so the step left is building the
// dictionaries of the apps that passed. Two 1 MiB caches (the feed's cap): a
// hostile one of 340,000 empty entries, and about 6,000 valid apps.
//
// The cache goes to a fresh directory under $MW_BENCH_DIR (default /tmp).

#include "promo/RecommendInfo.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/Scheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct FeedDir {
    FeedDir()
    {
        const char* base = std::getenv("MW_BENCH_DIR");
        std::string name = std::string(base ? base : "/tmp") + "/mw-feed-bench-XXXXXX";
        path = ::mkdtemp(name.data()) ? name : std::string();
        mw::FileUtils::getInstance()->setWritablePath(path);
    }
    ~FeedDir()
    {
        mw::FileUtils::getInstance()->setWritablePath("");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

class Arrivals : public RecommendInfoDelegate {
public:
    void recommendInfoRequestSucess(mw::Dictionary*) override { arrived = true; }
    bool arrived = false;
};

std::string feedText(bool valid)
{
    std::string text = "{\"apps\": [";
    const std::size_t cap = (1u << 20) - 64;
    for (int i = 0; text.size() < cap; ++i) {
        text += i ? "," : "";
        text += valid ? R"({"id":"a)" + std::to_string(i) +
                            R"(","name":"N","type":"1","description":"D","icon":"i.png","icon346x200":"l.png","url":"u"})"
                      : std::string("{}");
    }
    return text + "]}";
}

void feedFromCache(benchmark::State& state)
{
    FeedDir dir;
    std::ofstream(dir.path + "/json.text") << feedText(state.range(0) != 0);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        mw::Director::getInstance()->reset();
        mw::RefPtr<RecommendInfo> info = RecommendInfo::create();
        Arrivals arrivals;
        info->setDelegate(&arrivals);
        Clock::duration longest{};
        const auto step = [&](auto&& work) {
            const Clock::time_point start = Clock::now();
            work();
            longest = std::max(longest, Clock::now() - start);
        };
        step([&] { info->requestJSONData(""); });
        while (!arrivals.arrived) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step([&] { mw::Director::getInstance()->getScheduler()->update(0.1f); });
        }
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        info = nullptr;
        mw::AutoreleasePool::getInstance().drain();
    }
}

} // namespace

BENCHMARK(feedFromCache)->Arg(0)->Arg(1)->ArgName("valid")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
