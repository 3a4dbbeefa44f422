// What one persisted setting costs: a GameStates setter saves at once,
// rewriting the archives of the save family (serialise, deflate at level 9,
// encrypt, write a temporary file, flush it to disk, rename). Compared with
// writing the same serialised document once to a plain file, with and without
// flushing it to disk, and with two plain atomic writes (temporary file,
// fdatasync, rename) of the archive's bytes, on the same file system: the
// setter's goal is at most 1.5 times the two atomic writes.
//
// The files go to a fresh directory under $MW_BENCH_DIR (default /tmp).

#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"
#include "saves/GameStates.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kAppID = "com.quillbox.games.marblewick";

struct SaveDir {
    SaveDir()
    {
        const char* base = std::getenv("MW_BENCH_DIR");
        std::string name = std::string(base ? base : "/tmp") + "/mw-save-bench-XXXXXX";
        path = ::mkdtemp(name.data()) ? name : std::string();
    }
    ~SaveDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// A game in progress: every setting and a full star record, saved once already.
mw::RefPtr<GameStates> playedGame(const std::string& dir, mw::RefPtr<GameDataMananger>& manager)
{
    manager = GameDataMananger::createWithDirectory(dir, kAppID, "1.0");
    mw::RefPtr<GameStates> states = GameStates::create();
    states->setDataManager(manager);
    std::string record;
    for (int level = 1; level <= 30; ++level) {
        record += std::to_string(level) + "," + std::to_string(level % 4) + ";";
    }
    states->setLevelStarCount(record);
    states->setIsSounds(true);
    states->setIsMusics(true);
    states->setIsBimbleSound(true);
    states->setIsVibrate(true);
    states->setIsRateus(false);
    states->setIsCompleteTrial(true);
    states->setIsFirstPlay(false);
    states->setPlayCount(1);
    return states;
}

// Keeps the library's diagnostic lines out of the benchmark's output.
struct QuietStdout {
    QuietStdout() : saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    int saved;
};

void BM_PersistedSetter(benchmark::State& state)
{
    SaveDir dir;
    QuietStdout quiet;
    mw::RefPtr<GameDataMananger> manager;
    mw::RefPtr<GameStates> states = playedGame(dir.path, manager);
    int count = 1;
    for (auto _ : state) {
        states->setPlayCount(++count);
    }
    mw::AutoreleasePool::getInstance().drain();
}

void writePlain(benchmark::State& state, bool sync)
{
    SaveDir dir;
    QuietStdout quiet;
    mw::RefPtr<GameDataMananger> manager;
    mw::RefPtr<GameStates> states = playedGame(dir.path, manager);
    const std::string text = manager->getDataOperate()->serialize();
    const std::string path = dir.path + "/plain.xml";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
        if (sync) {
            ::fdatasync(::fileno(file));
        }
        std::fclose(file);
    }
    state.counters["document_bytes"] = static_cast<double>(text.size());
    mw::AutoreleasePool::getInstance().drain();
}

// What a setter's two copies cost at the least: the archive's own bytes
// written twice, each to a temporary name, flushed and renamed into place.
void BM_TwoAtomicWrites(benchmark::State& state)
{
    SaveDir dir;
    std::string bytes;
    {
        QuietStdout quiet;
        mw::RefPtr<GameDataMananger> manager;
        mw::RefPtr<GameStates> states = playedGame(dir.path, manager);
        std::FILE* archive = std::fopen((dir.path + "/" + manager->getDataFile().current).c_str(), "rb");
        for (int c = archive ? std::fgetc(archive) : EOF; c != EOF; c = std::fgetc(archive)) {
            bytes.push_back(static_cast<char>(c));
        }
        if (archive) {
            std::fclose(archive);
        }
    }
    for (auto _ : state) {
        for (const char* name : {"/copy0.xml", "/copy1.xml"}) {
            const std::string target = dir.path + name;
            const std::string temporary = target + ".tmp";
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            const bool synced = written && ::fdatasync(fd) == 0;
            if (fd >= 0) {
                ::close(fd);
            }
            if (!synced || ::rename(temporary.c_str(), target.c_str()) != 0) {
                state.SkipWithError("an atomic write failed");
                return;
            }
        }
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes.size());
    mw::AutoreleasePool::getInstance().drain();
}

void BM_PlainFileWrite(benchmark::State& state)
{
    writePlain(state, false);
}

void BM_PlainFileWriteSynced(benchmark::State& state)
{
    writePlain(state, true);
}

// The family scan of every start over a folder that also holds the given
// number of names a sync tool makes of save copies ("GameData_1_0_0_7
// (conflicted copy 12).xml"): listed, examined, kept as last-resort saves and
// sorted newest first.
void BM_FamilyScanAmongSaveLikeNames(benchmark::State& state)
{
    SaveDir dir;
    QuietStdout quiet;
    {
        mw::RefPtr<GameDataMananger> manager;
        playedGame(dir.path, manager);
    }
    for (long long i = 0; i < state.range(0); ++i) {
        const std::string name = "/GameData_1_0_0_" + std::to_string(i % 97) + " (conflicted copy " +
                                 std::to_string(i) + ").xml";
        std::FILE* file = std::fopen((dir.path + name).c_str(), "wb");
        if (!file) {
            state.SkipWithError("cannot make the save-like files");
            return;
        }
        std::fclose(file);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = GameDataMananger::scanDirectory(dir.path).others.size();
    }
    state.counters["save_like_names"] = static_cast<double>(found);
    mw::AutoreleasePool::getInstance().drain();
}

} // namespace

BENCHMARK(BM_FamilyScanAmongSaveLikeNames)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersistedSetter)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TwoAtomicWrites)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainFileWriteSynced)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
