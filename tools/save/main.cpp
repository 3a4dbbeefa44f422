// marblewick-save: looks into (and edits) the save files in a directory.
//
//   marblewick-save --dir DIR [--app-id ID] [--version V] COMMAND
//     files          the save files, newest first; "*" marks the one a start loads,
//                    and each note says what a start does with the file
//     dump           the XML document a start loads
//     get KEY        the value's text; nothing and exit 1 when absent
//     set KEY VALUE  sets the value as the game does, rewriting the save family
//     stars          each level's star count and whether it is locked
//
// Only `set` changes files. It takes the directory's lock as the game does
// (waiting a few seconds for a running game or another set to finish; when
// the lock cannot be taken or the directory cannot be listed it changes
// nothing and exits 1), and refuses to run over save files none of which
// loads with the given app ID and version (the save would delete them as
// damaged) unless --force is given.
// The save classes' own diagnostic lines go to standard error so that standard
// output carries just the answer.

#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"
#include "saves/GameStates.h"
#include "saves/NumberArray.h"
#include "saves/SaveStartPlan.h"
#include "saves/zipUtility.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/DirectoryLock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: marblewick-save --dir DIR [--app-id ID] [--version V] [--force] COMMAND\n"
    "commands:\n"
    "  files          the save files, newest first; * marks the one that loads\n"
    "  dump           the XML document that loads\n"
    "  get KEY        print KEY's value (exit 1 when absent)\n"
    "  set KEY VALUE  set KEY through the game's data manager (--force: even when\n"
    "                 no save file loads with this app ID and version)\n"
    "  stars          star counts and locks of the playable levels\n"
    "options:\n"
    "  --dir DIR      the save folder\n"
    "  --app-id ID    the application ID the saves belong to (default: this build's)\n"
    "  --version V    the version the save files are named after (default " MARBLEWICK_VERSION ")\n"
    "  --help         show this text\n"
    "  --version      (alone, last) print this program's version\n";

struct Options {
    bool help = false;
    bool showVersion = false;
    std::string dir;
    std::string appID = MARBLEWICK_APP_ID;
    std::string version = MARBLEWICK_VERSION;
    bool force = false;
    std::vector<std::string> command;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dir" && hasValue) {
            options.dir = argv[++i];
        } else if (arg == "--app-id" && hasValue) {
            options.appID = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        } else if (arg == "--version" && !hasValue) {
            // Alone at the end it asks for this program's version; with a value it names the saves' version.
            options.showVersion = true;
            return true;
        } else if (arg == "--version") {
            options.version = argv[++i];
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            options.command.push_back(arg);
        }
    }
    return !options.dir.empty() && !options.command.empty() && !options.appID.empty();
}

// What a start would do, and the document it would load, found without
// changing any file.
struct Peek {
    explicit Peek(const Options& options) : document(mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate()))
    {
        plan = SaveStartPlan::make(options.dir, options.appID, options.version, document);
    }
    ~Peek() { document->discard(); }
    Peek(const Peek&) = delete;
    Peek& operator=(const Peek&) = delete;

    bool loads() const { return !plan.loaded.empty(); }
    bool anySaveFile() const { return !plan.files.family.empty() || !plan.files.others.empty(); }

    mw::RefPtr<GameDataOperate> document;
    SaveStartPlan plan;
};

// Says on standard error that dir cannot be listed; true when so.
bool cannotList(const Options& options, const Peek& peek, const char* consequence)
{
    if (!peek.plan.listed) {
        std::fprintf(stderr, "marblewick-save: cannot list %s; %s\n", options.dir.c_str(), consequence);
    }
    return !peek.plan.listed;
}

// How long set waits for a running game or another set to let go of the directory, seconds.
constexpr double kLockWaitSeconds = 5.0;

int listFiles(const Options& options, FILE* out)
{
    Peek peek(options);
    if (cannotList(options, peek, "a game there plays without saving")) {
        return 1;
    }
    const SaveStartPlan& plan = peek.plan;
    const auto show = [&](const std::string& name, std::string note) {
        std::fprintf(out, "%s %s%s\n", name == plan.loaded ? "*" : " ", name.c_str(), note.c_str());
    };
    for (const std::string& name : plan.files.family) {
        std::string note;
        if (SaveStartPlan::isAmong(plan.damaged, name)) {
            note = " (does not load: deleted at the next start)";
        } else if (SaveStartPlan::isAmong(plan.superseded, name)) {
            note = " (older than the four kept: deleted at the next start)";
        } else if (name != plan.loaded) {
            // Not read by a start that loads a newer copy; kept either way.
            auto probe = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
            if (probe->loadFile(options.dir + "/" + name, options.appID, false) !=
                GameDataOperate::LoadStatus::Loaded) {
                note = " (does not load: damaged or another app ID)";
            }
            probe->discard();
        }
        show(name, note);
    }
    for (const std::string& name : plan.files.blocked) {
        show(name, " (cannot be read: left alone)");
    }
    for (const std::string& name : plan.files.others) {
        show(name, " (not a family name: read only when no family copy loads, never changed)");
    }
    if (!peek.loads()) {
        std::fprintf(stderr, "no save file loads: the game would start with its defaults\n");
    }
    return 0;
}

int dump(const Options& options, FILE* out)
{
    Peek peek(options);
    if (!peek.loads()) {
        std::fprintf(stderr, "no save file loads\n");
        return 1;
    }
    const std::string text = peek.document->serialize();
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

int get(const Options& options, const std::string& key, FILE* out)
{
    Peek peek(options);
    if (!peek.loads() || !peek.document->hasKey(key)) {
        return 1;
    }
    std::fprintf(out, "%s\n", peek.document->getStringForKey(key, std::string()).c_str());
    return 0;
}

int set(const Options& options, const std::string& key, const std::string& value)
{
    auto lock = std::make_shared<mw::DirectoryLock>();
    const mw::DirectoryLock::Result locked = lock->lock(options.dir, kLockWaitSeconds);
    if (locked == mw::DirectoryLock::Result::Busy) {
        std::fprintf(stderr, "marblewick-save: %s is in use by a running game or another marblewick-save; "
                             "nothing was changed\n",
                     options.dir.c_str());
        return 1;
    }
    if (locked == mw::DirectoryLock::Result::Failed) {
        std::fprintf(stderr, "marblewick-save: cannot lock %s: %s; nothing was changed\n", options.dir.c_str(),
                     lock->error().c_str());
        return 1;
    }
    {
        // Checked on a copy first: a manager, once made, writes the family again when it is let go.
        Peek peek(options);
        if (cannotList(options, peek, "nothing was changed")) {
            return 1;
        }
        if (!options.force && peek.anySaveFile() && !peek.loads()) {
            std::fprintf(stderr,
                         "marblewick-save: no save file in %s loads with app ID %s and version %s; a set would "
                         "start from an empty document and delete the copies that do not load as damaged. Nothing "
                         "was changed (--force sets it anyway).\n",
                         options.dir.c_str(), options.appID.c_str(), options.version.c_str());
            return 1;
        }
        if (!peek.loads()) {
            peek.document->createDefaultXMLDoc();
        }
        if (!peek.document->setStringForKey(key, value)) {
            std::fprintf(stderr,
                         "marblewick-save: cannot set \"%s\": not an XML element name, the value is not UTF-8 "
                         "text, or the save document would pass %zu bytes, the most the game loads; nothing was "
                         "changed\n",
                         key.c_str(), zipUtility::kMaxEntrySize);
            return 1;
        }
    }
    mw::RefPtr<GameDataMananger> manager =
        GameDataMananger::createWithDirectory(options.dir, options.appID, options.version, {lock, {}});
    if (!manager->getDataOperate()->setStringForKey(key, value)) {
        std::fprintf(stderr, "marblewick-save: cannot set \"%s\"\n", key.c_str());
        return 1;
    }
    if (!manager->saveDataFile()) {
        std::fprintf(stderr, "marblewick-save: the value could not be saved in %s (see the lines above)\n",
                     options.dir.c_str());
        return 1;
    }
    return 0;
}

int stars(const Options& options, FILE* out)
{
    Peek peek(options);
    const std::string record =
        peek.loads() ? peek.document->getStringForKey(GameStates::kKeyLevelStar, std::string()) : std::string();
    mw::RefPtr<Config> config = mw::RefPtr<Config>::adopt(new Config());
    NumberArray* counts = DataHelper::loadLevelStarCount(record, config->getLevelProgressRules());
    for (int level = 1; level <= config->getCurrentTotalLevelCount(); ++level) {
        const bool locked = DataHelper::loadLevelLockInfoWithLeveNo(level, counts, config->getLevelProgressRules());
        std::fprintf(out, "level %d: %d%s\n", level, counts->intWithIndex(static_cast<std::size_t>(level - 1)),
                     locked ? " locked" : "");
    }
    return 0;
}

int runCommand(const Options& options, FILE* out)
{
    const std::vector<std::string>& c = options.command;
    if (c[0] == "files" && c.size() == 1) {
        return listFiles(options, out);
    }
    if (c[0] == "dump" && c.size() == 1) {
        return dump(options, out);
    }
    if (c[0] == "get" && c.size() == 2) {
        return get(options, c[1], out);
    }
    if (c[0] == "set" && c.size() == 3) {
        return set(options, c[1], c[2]);
    }
    if (c[0] == "stars" && c.size() == 1) {
        return stars(options, out);
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const bool parsed = parse(argc, argv, options);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts("marblewick-save " MARBLEWICK_VERSION);
        return 0;
    }
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    struct stat status {};
    if (::stat(options.dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "marblewick-save: %s is not a directory\n", options.dir.c_str());
        return 2;
    }
    // Answers go to the real standard output; the save classes' lines to standard error.
    std::fflush(stdout);
    const int answerFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    FILE* out = ::fdopen(answerFd, "w");
    if (!out) {
        return 2;
    }
    const int result = runCommand(options, out);
    mw::AutoreleasePool::getInstance().drain();
    std::fflush(stdout);
    std::fclose(out);
    return result;
}
