#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApplication.h"

#include "HostOptions.h"
#include "HostRunner.h"
#include "HostScript.h"
#include "ResourceLocation.h"
#include "engine/base/Log.h"
#include "engine/runtime/ScratchFolder.h"

#include "promo/CurlHttpGet.h"
#include "promo/NetTransfer.h"

namespace {
constexpr const char* kWatchFolderPrefix = "marblewick-watch";
} // namespace

int main(int argc, char** argv)
{
    const std::string program = "marblewick";
    // The game's one network library: the tools, which install none, link none.
    NetTransfer::setHttpGet(&CurlHttpGet::instance());
    std::string error;
    std::optional<HostOptions> options = HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), HostOptions::usage(program).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(HostOptions::usage(program).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", program.c_str(), MARBLEWICK_VERSION);
        return 0;
    }
    if (options->resourceDir.empty()) {
        options->resourceDir = ResourceLocation::forThisProgram();
    }
    if (const std::string problem = ResourceLocation::problem(options->resourceDir); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 1;
    }
    // A watch writes nothing to the player's saves: a scratch folder of its own,
    // removed at exit. Those of watches that were killed go at the next one's start.
    std::optional<mw::ScratchFolder> scratch;
    if (options->writableDir.empty() && options->watchLevel) {
        mw::Log::setLevel(options->logLevel);
        mw::ScratchFolder::removeAbandoned(kWatchFolderPrefix);
        scratch.emplace(kWatchFolderPrefix);
        if (scratch->path().empty()) {
            std::fprintf(stderr, "%s: cannot make a scratch folder for the watch\n", program.c_str());
            return 1;
        }
        options->writableDir = scratch->path();
    }
    if (options->writableDir.empty()) {
        options->writableDir = HostOptions::defaultWritableDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    HostScript script;
    if (!options->scriptFile.empty()) {
        std::optional<HostScript> loaded = HostScript::load(options->scriptFile, error);
        if (!loaded) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), options->scriptFile.c_str(), error.c_str());
            return 2;
        }
        script = std::move(*loaded);
        if (const auto& disorder = script.getFirstDisorder()) {
            std::fprintf(stderr,
                         "%s: warning: %s: line %d (tick %lld) runs before line %d (tick %lld): ticks count from the "
                         "start of the run and the lines run in tick order\n",
                         program.c_str(), options->scriptFile.c_str(), disorder->line, disorder->tick,
                         disorder->previousLine, disorder->previousTick);
        }
    }
    if (options->headless && !options->ticks && script.empty() && !options->watchLevel) {
        std::fprintf(stderr, "%s: --headless needs --ticks N or a --script to end\n%s", program.c_str(),
                     HostOptions::usage(program).c_str());
        return 2;
    }
    // A headless run is a test or a tour: it reaches the network only when told to.
    std::string feedUrl = options->headless ? std::string() : MARBLEWICK_FEED_URL;
    if (const char* fromEnvironment = std::getenv("MARBLEWICK_FEED_URL"); fromEnvironment && !options->headless) {
        feedUrl = fromEnvironment;
    }
    if (options->feedUrl) {
        feedUrl = *options->feedUrl;
    }
    // A headless watch ends on its own, on the level's outcome.
    const int watchLevel = options->watchLevel.value_or(-1);
    const bool endOnPanel = options->headless;
    HostRunner runner(std::move(*options), std::move(script), MARBLEWICK_VERSION,
                      [feedUrl, watchLevel, endOnPanel] { return createGameApplication(feedUrl, watchLevel, endOnPanel); });
    return runner.run();
}
