// marblewick-level: check, simulate and render level files.
//
//   marblewick-level check FILE...
//   marblewick-level simulate FILE [--seed N] [--level N] [--ticks N] [--taps "TICK:X,Y ..."] [--json]
//   marblewick-level render FILE --out FILE.png [--tick N|last] [--frame WxH] [--scenery N] [--seed N] [--level N]
//                           [--taps "..."] [--frames DIR]
//   marblewick-level solve FILE [--budget SECONDS] [--jobs N] [--all] [--robust] [--seed N] [--level N]
//     (--robust: only wins that 19 of 20 replays with taps moved by up to 2 ticks and 3 points also win)
//   marblewick-level in-order FILE [--seed N] [--level N]
//   marblewick-level rate FILE... [--orders N] [--seed N] [--jobs N] [--thinkers 0-2] [--json] [--markdown]
//     (seeded adversaries at rest, hurried, careless and thinking one and two moves ahead; --thinkers 1
//     leaves out the two-move thinker, 0 both thinkers; --markdown: the levels' README table)
//
// Every command takes --resources DIR (default: the installed resources beside
// the program, else the build's). Points are design points, origin bottom
// left; ticks are 1/60 s. --level is the number the file is played as, by
// default N of a file named N.txt; 0, the tutorial file, is played as level 1,
// as the game plays it. A tap at TICK comes after TICK ticks have run; the
// JSON's tick is the number of ticks run when the state left playing, else the
// number of ticks run. render draws the field alone, or in front of scenery N
// (0 to 7: day one to four, night one to four) with --scenery; --frame sets the
// picture's size in pixels (640x960; 320 wide or less draws the art made for
// one pixel per point); --frames also writes every tick's picture into DIR as
// 00000.png, 00001.png … (to the outcome unless --tick says otherwise), the
// frames of a clip at 60 per second.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#if MARBLEWICK_LEVEL_RENDER
#include "engine/platform/sdl/SdlRenderer.h"
#endif
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/PngWriter.h"

#include "scenery/BackgroundScene.h"
#include "LevelCheck.h"
#include "LevelRater.h"
#include "LevelReadme.h"
#include "playfield/LevelSimulation.h"
#include "LevelSolver.h"
#include "ResourceLocation.h"

namespace {

/// Prints the commands and their options to out.
void usage(std::ostream& out)
{
    out << "usage:\n"
                 "  marblewick-level check FILE...\n"
                 "  marblewick-level simulate FILE [--seed N] [--level N] [--ticks N] [--taps \"TICK:X,Y ...\"] [--json]\n"
                 "  marblewick-level render FILE --out FILE.png [--tick N|last] [--frame WxH] [--scenery 0-7] [--seed N] [--level N]\n"
                 "                  [--taps \"...\"] [--frames DIR]\n"
                 "  marblewick-level solve FILE [--budget SECONDS] [--jobs N] [--all] [--robust] [--seed N] [--level N]\n"
                 "  marblewick-level in-order FILE [--seed N] [--level N]   (every block and bomb in file order)\n"
                 "  marblewick-level rate FILE... [--orders N] [--seed N] [--jobs N] [--thinkers 0-2] [--json] [--markdown]\n"
                 "  marblewick-level --help | --version\n"
                 "options for all: --resources DIR, --log LEVEL\n";
}

struct Options {
    std::vector<std::string> files;
    std::map<std::string, std::string> values;

    std::string get(const std::string& key, const std::string& fallback = "") const
    {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

bool parseOptions(int argc, char** argv, Options& options)
{
    static const char* const kKnown[] = {"--seed",      "--level", "--ticks",  "--taps", "--out", "--tick",
                                         "--resources", "--log",   "--budget", "--jobs", "--frame", "--scenery",
                                         "--frames", "--orders", "--thinkers"};
    static const char* const kFlags[] = {"--json", "--all", "--robust", "--markdown"};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        bool flag = false;
        for (const char* f : kFlags) {
            flag = flag || arg == f;
        }
        if (flag) {
            options.values.insert_or_assign(arg, std::string(1, '1'));
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            // Files named on the command line are found from the current directory.
            std::error_code ignored;
            const std::filesystem::path path(arg);
            options.files.push_back(std::filesystem::exists(path, ignored) ? std::filesystem::absolute(path).string() : arg);
            continue;
        }
        bool known = false;
        for (const char* k : kKnown) {
            known = known || arg == k;
        }
        if (!known || i + 1 >= argc) {
            std::cerr << "marblewick-level: unknown option or missing value: " << arg << "\n";
            return false;
        }
        options.values[arg] = argv[++i];
    }
    return true;
}

bool parseInt(const std::string& text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && errno != ERANGE;
}

// The number a file named "N.txt" is played as; 0 when the name says none.
int levelFromName(const std::string& file)
{
    long number = 0;
    const std::filesystem::path path(file);
    if (path.extension() == ".txt" && parseInt(path.stem().string(), number) && number >= 0) {
        return static_cast<int>(number);
    }
    return 0;
}

// A play of a file that is not there would be an empty level, won at once:
// say so instead. Call after launch, which sets the search path.
bool levelFileFound(const std::string& file)
{
    mw::FileUtils* files = mw::FileUtils::getInstance();
    if (files->isFileExist(files->fullPathForFilename(file))) {
        return true;
    }
    std::cerr << "marblewick-level: no level file " << file << "\n";
    return false;
}

struct PlayArgs {
    long seed = 1;
    long level = 0;
    long ticks = LevelSimulation::kDefaultMaxTicks;
    std::vector<LevelSimulation::Tap> taps;
};

bool readPlayArgs(const Options& options, PlayArgs& args, const char* ticksKey)
{
    const std::string file = options.files.front();
    args.level = levelFromName(file);
    std::string error;
    if ((options.values.count("--seed") && !parseInt(options.get("--seed"), args.seed)) ||
        (options.values.count("--level") && !parseInt(options.get("--level"), args.level)) ||
        !LevelSimulation::parseTaps(options.get("--taps"), args.taps, error)) {
        std::cerr << "marblewick-level: bad number or tap list " << error << "\n";
        return false;
    }
    // The play counts ticks and levels in an int.
    constexpr long kLargest = std::numeric_limits<int>::max();
    if (options.values.count(ticksKey) &&
        (!parseInt(options.get(ticksKey), args.ticks) || args.ticks < 0 || args.ticks > kLargest)) {
        std::cerr << "marblewick-level: " << ticksKey << " wants 0 to " << kLargest << " ticks, not "
                  << options.get(ticksKey) << "\n";
        return false;
    }
    if (args.level < 0 || args.level > kLargest) {
        std::cerr << "marblewick-level: --level wants 0 to " << kLargest << ", not " << args.level << "\n";
        return false;
    }
    return true;
}

// Sends everything written to standard output meanwhile (the game's log
// lines and the like) to standard error, so that standard output holds only
// what the tool itself reports.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        if (saved_ >= 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    }
    ~QuietStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// Sets up the game (its settings at their defaults, saved nowhere); says so
// when the piece atlases do not load.
bool launchGame(const std::string& resources, long seed, const mw::Size& frame = mw::Size(640, 960))
{
    if (!LevelSimulation::launch(resources, seed, frame)) {
        std::cerr << "marblewick-level: cannot load the piece atlases from " << resources << "\n";
        return false;
    }
    return true;
}

// Sets up the game and checks that the level file is there and that the game
// can play it (as check finds); says what went wrong otherwise.
bool startGame(const Options& options, const std::string& resources, long seed, const mw::Size& frame = mw::Size(640, 960))
{
    if (!launchGame(resources, seed, frame) || !levelFileFound(options.files.front())) {
        return false;
    }
    long level = levelFromName(options.files.front());
    if (options.values.count("--level") && !parseInt(options.get("--level"), level)) {
        return false;
    }
    return LevelCheck::reportLoadErrors(options.files.front(), static_cast<int>(level), std::cerr) == 0;
}

LevelSolver::Options solverOptionsFor(const Options& options, const PlayArgs& args)
{
    LevelSolver::Options solver;
    solver.file = options.files.front();
    solver.levelNo = static_cast<int>(args.level);
    solver.seed = args.seed;
    return solver;
}

// Runs play (which returns nothing) with the game set up and standard output
// kept clean; false when the game could not be set up.
template <typename Play>
bool playQuietly(const Options& options, const std::string& resources, long seed, Play play)
{
    QuietStdout quiet;
    if (!startGame(options, resources, seed)) {
        return false;
    }
    play();
    return true;
}

std::string summary(const LevelSimulation::Outcome& outcome)
{
    return mw::formatString("%s at tick %d: %d lives, %d stars, %d barriers and %d cages left",
                            LevelSimulation::stateName(outcome.state), outcome.tick, outcome.lives, outcome.stars,
                            outcome.barriers, outcome.bimbles);
}

int simulate(const Options& options, const std::string& resources)
{
    PlayArgs args;
    if (options.files.size() != 1 || !readPlayArgs(options, args, "--ticks")) {
        usage(std::cerr);
        return 2;
    }
    LevelSimulation::Outcome outcome;
    if (!playQuietly(options, resources, args.seed, [&]() {
            LevelSimulation play(options.files.front(), static_cast<int>(args.level));
            play.setTaps(args.taps);
            outcome = play.run(static_cast<int>(args.ticks));
        })) {
        return 1;
    }
    if (!options.values.count("--json")) {
        std::cout << summary(outcome) << "\n";
    }
    std::cout << LevelSimulation::toJson(outcome) << std::endl;
    return 0;
}

bool parseFrame(const std::string& text, mw::Size& frame)
{
    const std::size_t x = text.find('x');
    long width = 0;
    long height = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), width) || !parseInt(text.substr(x + 1), height) ||
        width < 16 || height < 16 || width > 8192 || height > 8192) {
        return false;
    }
    frame = mw::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// Writes what renderer shows into file; says so when it cannot.
bool writePicture(mw::Renderer& renderer, const std::string& file)
{
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!renderer.readPixels(rgba, width, height) || !mw::PngWriter::write(file, rgba, width, height)) {
        std::cerr << "marblewick-level: cannot write " << file << "\n";
        return false;
    }
    return true;
}

// Plays to the end of play's taps (or the outcome, or ticks), writing every
// tick's picture into folder as 00000.png, 00001.png …
bool playFrames(LevelSimulation& play, mw::Renderer& renderer, long ticks, const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool written = writePicture(renderer, (std::filesystem::path(folder) / "00000.png").string());
    while (written && play.getTicks() < ticks && play.getOutcome().state == GAME_PLAYING) {
        play.tick();
        const std::string name = mw::formatString("%05d.png", play.getTicks());
        written = writePicture(renderer, (std::filesystem::path(folder) / name).string());
    }
    return written;
}

int render(const Options& options, const std::string& resources)
{
    PlayArgs args;
    args.ticks = 0;
    const std::string out = options.get("--out");
    const std::string frames = options.get("--frames");
    // "--tick last" plays on to the outcome (or the longest play), as frames do by default.
    const bool toOutcome = options.get("--tick") == "last" || (!frames.empty() && !options.values.count("--tick"));
    Options numeric = options;
    if (toOutcome) {
        numeric.values.erase("--tick");
    }
    mw::Size frame(640, 960);
    if (options.files.size() != 1 || (out.empty() && frames.empty()) || !readPlayArgs(numeric, args, "--tick") ||
        (options.values.count("--frame") && !parseFrame(options.get("--frame"), frame))) {
        usage(std::cerr);
        return 2;
    }
    if (toOutcome) {
        args.ticks = LevelSimulation::kDefaultMaxTicks;
    }
    long scenery = -1;
    if (options.values.count("--scenery") &&
        (!parseInt(options.get("--scenery"), scenery) || scenery < 0 || scenery >= BackgroundScene::kThemeCount)) {
        std::cerr << "marblewick-level: --scenery wants a theme from 0 to " << BackgroundScene::kThemeCount - 1 << "\n";
        return 2;
    }
#if MARBLEWICK_LEVEL_RENDER
    std::unique_ptr<mw::Renderer> renderer =
        mw::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
#else
    // The build for node (the web build's) has no off-screen renderer.
    std::unique_ptr<mw::Renderer> renderer;
#endif
    if (!renderer) {
        std::cerr << "marblewick-level: no off-screen renderer\n";
        return 1;
    }
    mw::Director* director = mw::Director::getInstance();
    director->setRenderer(renderer.get());
    int status = 0;
    std::string json;
    {
        QuietStdout quiet;
        if (!startGame(options, resources, args.seed, frame)) {
            status = 1;
        } else if (scenery >= 0 && !BackgroundScene::loadAtlases(static_cast<GameBackgroundType>(scenery))) {
            std::cerr << "marblewick-level: cannot load the scenery atlases from " << resources << "\n";
            status = 1;
        } else {
            LevelSimulation play(options.files.front(), static_cast<int>(args.level));
            const auto theme = static_cast<GameBackgroundType>(scenery);
            if (BackgroundScene* background =
                    scenery >= 0 ? BackgroundScene::createWithType(theme, LevelSimulation::getConfig(),
                                                                    LevelSimulation::getGameStates())
                                 : nullptr) {
                // Behind the play field, as the play screen stacks them.
                play.getScene()->addChild(background, -1);
            }
            play.setTaps(args.taps);
            bool written = true;
            if (!frames.empty()) {
                // The first picture shows the field before its first tick.
                director->mainLoop(0.0f);
                written = playFrames(play, *renderer, args.ticks, frames);
            } else {
                play.run(static_cast<int>(args.ticks));
            }
            // One more frame draws the state reached without advancing the play.
            director->mainLoop(0.0f);
            if (!written || (!out.empty() && !writePicture(*renderer, out))) {
                status = 1;
            } else {
                json = LevelSimulation::toJson(play.getOutcome());
            }
        }
    }
    director->setRenderer(nullptr);
    if (!json.empty()) {
        std::cout << json << std::endl;
    }
    return status;
}

// A week: a longer budget is a typing error, and one near the double's range
// overflows the clock's deadline.
constexpr double kLongestBudgetSeconds = 7 * 24 * 3600.0;

int solve(const Options& options, const std::string& resources)
{
    PlayArgs args;
    LevelSolver::Options defaults;
    double budget = defaults.budgetSeconds;
    long jobs = defaults.jobs;
    const std::string budgetText = options.get("--budget");
    char* end = nullptr;
    if (options.values.count("--budget")) {
        budget = std::strtod(budgetText.c_str(), &end);
        if (end == nullptr || *end != '\0' || budgetText.empty() || !(budget > 0.0) ||
            budget > kLongestBudgetSeconds) {
            std::cerr << "marblewick-level: --budget wants seconds above 0, at most " << kLongestBudgetSeconds
                      << ", not " << budgetText << "\n";
            return 2;
        }
    }
    if (options.files.size() != 1 || !readPlayArgs(options, args, "--ticks") ||
        (options.values.count("--jobs") && (!parseInt(options.get("--jobs"), jobs) || jobs < 1 || jobs > 256))) {
        usage(std::cerr);
        return 2;
    }
    LevelSolver::Options solver = solverOptionsFor(options, args);
    solver.budgetSeconds = budget;
    solver.jobs = static_cast<int>(jobs);
    solver.all = options.values.count("--all") > 0;
    if (options.values.count("--robust")) {
        // Nineteen of twenty, one more than the shipped levels are held to.
        solver.jitterReplays = 20;
        solver.jitterWins = 19;
    }
    LevelSolver::Result result;
    LevelSimulation::Outcome inOrder;
    if (!playQuietly(options, resources, args.seed, [&]() {
            result = LevelSolver::solve(solver);
            if (solver.all) {
                inOrder = LevelSolver::playInFileOrder(solver);
            }
        })) {
        return 1;
    }
    if (result.found) {
        std::cout << "solution: " << LevelSolver::tapsText(result.taps) << "\n"
                  << "taps: " << result.taps.size() << ", stars: " << result.stars << ", tick: " << result.tick << "\n";
    } else {
        std::cout << "no three-star win found" << (result.timedOut ? " within the budget" : "") << "\n";
    }
    if (solver.all) {
        std::cout << "winning first moves: " << result.winningFirstMoves << " of " << result.firstMoves << "\n"
                  << "some order loses a life: " << (result.losesLife ? "yes" : "not found") << "\n"
                  << "every block and bomb in file order: " << summary(inOrder) << "\n";
    }
    std::cout << mw::formatString("states: %ld, ticks: %ld, time: %.2f s%s\n", result.states, result.ticks,
                                  result.seconds, result.timedOut ? " (budget spent)" : "");
    return result.found ? 0 : 1;
}

int inOrder(const Options& options, const std::string& resources)
{
    PlayArgs args;
    if (options.files.size() != 1 || !readPlayArgs(options, args, "--ticks")) {
        usage(std::cerr);
        return 2;
    }
    LevelSimulation::Outcome outcome;
    if (!playQuietly(options, resources, args.seed,
                     [&]() { outcome = LevelSolver::playInFileOrder(solverOptionsFor(options, args)); })) {
        return 1;
    }
    std::cout << summary(outcome) << "\n" << LevelSimulation::toJson(outcome) << std::endl;
    return 0;
}

int rate(const Options& options, const std::string& resources)
{
    LevelRater::Options rater;
    long orders = rater.orders;
    long seed = rater.seed;
    long jobs = rater.jobs;
    long thinkers = rater.thinkerDepth;
    if (options.files.empty() ||
        (options.values.count("--thinkers") && (!parseInt(options.get("--thinkers"), thinkers) || thinkers < 0 || thinkers > 2)) ||
        (options.values.count("--orders") && (!parseInt(options.get("--orders"), orders) || orders < 1 || orders > 100000)) ||
        (options.values.count("--seed") && !parseInt(options.get("--seed"), seed)) ||
        (options.values.count("--jobs") && (!parseInt(options.get("--jobs"), jobs) || jobs < 1 || jobs > 256))) {
        usage(std::cerr);
        return 2;
    }
    rater.orders = static_cast<int>(orders);
    rater.seed = seed;
    rater.jobs = static_cast<int>(jobs);
    rater.thinkerDepth = static_cast<int>(thinkers);
    for (const std::string& file : options.files) {
        rater.levels.push_back({file, levelFromName(file)});
    }
    std::vector<LevelRater::Figures> figures;
    {
        QuietStdout quiet;
        if (!startGame(options, resources, seed)) {
            return 1;
        }
        for (const std::string& file : options.files) {
            if (!levelFileFound(file)) {
                return 1;
            }
        }
        figures = LevelRater::rate(rater);
    }
    if (options.values.count("--markdown")) {
        std::cout << LevelReadme::table(figures, rater);
    } else if (options.values.count("--json")) {
        std::cout << LevelRater::json(figures);
    } else {
        std::cout << LevelRater::text(figures);
    }
    return 0;
}

int check(const Options& options, const std::string& resources)
{
    if (options.files.empty()) {
        usage(std::cerr);
        return 2;
    }
    bool launched = false;
    {
        QuietStdout quiet;
        launched = launchGame(resources, 1);
    }
    if (!launched) {
        return 1;
    }
    int errors = 0;
    for (const std::string& file : options.files) {
        errors += LevelCheck::run(file, levelFromName(file), std::cout);
    }
    return errors > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage(std::cerr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        usage(std::cout);
        return 0;
    }
    if (first == "--version") {
        std::cout << "marblewick-level " MARBLEWICK_VERSION "\n";
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    mw::Log::setLevel(mw::LogLevel::Warn);
    if (options.values.count("--log")) {
        const auto level = mw::Log::parseLevel(options.get("--log"));
        if (!level) {
            std::cerr << "marblewick-level: unknown log level " << options.get("--log") << "\n";
            return 2;
        }
        mw::Log::setLevel(*level);
    }
    const std::string resources = options.get("--resources", ResourceLocation::forThisProgram());
    const std::string command = argv[1];
    if (command == "check") {
        return check(options, resources);
    }
    if (command == "simulate") {
        return simulate(options, resources);
    }
    if (command == "render") {
        return render(options, resources);
    }
    if (command == "solve") {
        return solve(options, resources);
    }
    if (command == "rate") {
        return rate(options, resources);
    }
    if (command == "in-order") {
        return inOrder(options, resources);
    }
    usage(std::cerr);
    return 2;
}
