// The form without threads (a page): each work runs on an Emscripten fiber,
// a C stack of its own that the main loop enters between frames and that the
// work leaves in `pause` (Asyncify saves and restores the frames on it). The
// build links this file instead of engine/runtime/OffFrameWork.cpp.
#include "engine/runtime/OffFrameWork.h"

#include <emscripten/fiber.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Log.h"

namespace mw {

namespace {
// The deepest work (a picture checked by decoding it) needs far less; the
// Asyncify stack holds the locals of the frames that are saved in a pause.
constexpr std::size_t kCStackBytes = 256 * 1024;
constexpr std::size_t kAsyncifyStackBytes = 32 * 1024;
} // namespace

struct OffFrameWork::Runner {
    Work work;
    bool ended = false;
    emscripten_fiber_t fiber{};
    std::unique_ptr<std::byte[]> cStack;
    std::unique_ptr<std::byte[]> asyncifyStack;

    /// The fiber's entry: the work, then back to the main loop for good.
    static void enter(void* self);
};

namespace {

struct MainContext {
    emscripten_fiber_t fiber{};
    std::unique_ptr<std::byte[]> asyncifyStack = std::make_unique<std::byte[]>(kAsyncifyStackBytes);
    OffFrameWork::Runner* current = nullptr; // the work running now, null on the main loop
    std::vector<OffFrameWork::Runner*> started; // in start order; not owned
};

MainContext& mainContext()
{
    static MainContext context;
    return context;
}

} // namespace

void OffFrameWork::Runner::enter(void* self)
{
    auto* runner = static_cast<Runner*>(self);
    runner->work();
    runner->ended = true;
    MainContext& main = mainContext();
    main.current = nullptr;
    // A fiber's entry must not return: it leaves for good and is never entered again.
    emscripten_fiber_swap(&runner->fiber, &main.fiber);
}

OffFrameWork::OffFrameWork() = default;

OffFrameWork::~OffFrameWork() { join(); }

bool OffFrameWork::start(Work work)
{
    join();
    auto runner = std::make_unique<Runner>();
    runner->work = std::move(work);
    runner->cStack.reset(new (std::nothrow) std::byte[kCStackBytes]);
    runner->asyncifyStack.reset(new (std::nothrow) std::byte[kAsyncifyStackBytes]);
    if (!runner->cStack || !runner->asyncifyStack) {
        MW_LOGE("no memory for the stack of a work off the frame");
        return false;
    }
    emscripten_fiber_init(&runner->fiber, &Runner::enter, runner.get(), runner->cStack.get(), kCStackBytes,
                          runner->asyncifyStack.get(), kAsyncifyStackBytes);
    mainContext().started.push_back(runner.get());
    runner_ = std::move(runner);
    return true;
}

bool OffFrameWork::joinable() const { return runner_ != nullptr; }

void OffFrameWork::join()
{
    if (!runner_) {
        return;
    }
    std::vector<Runner*>& started = mainContext().started;
    started.erase(std::remove(started.begin(), started.end(), runner_.get()), started.end());
    if (runner_->ended) {
        runner_.reset();
        return;
    }
    // Its paused frames may still point into what the runner holds: keep it,
    // never to be entered again.
    MW_LOGD("a work off the frame was dropped before its end");
    static_cast<void>(runner_.release());
}

bool OffFrameWork::hasEnded() const { return runner_ && runner_->ended; }

void OffFrameWork::pause()
{
    MainContext& main = mainContext();
    Runner* runner = main.current;
    if (runner == nullptr) {
        return; // on the main loop: nothing to leave
    }
    main.current = nullptr;
    emscripten_fiber_swap(&runner->fiber, &main.fiber);
}

bool OffFrameWork::runsInSteps() { return true; }

void OffFrameWork::runSteps()
{
    MainContext& main = mainContext();
    static bool mainReady = false;
    if (!mainReady) {
        emscripten_fiber_init_from_current_context(&main.fiber, main.asyncifyStack.get(), kAsyncifyStackBytes);
        mainReady = true;
    }
    // A work may start or join others while it runs: step through a copy and
    // skip what has gone meanwhile.
    const std::vector<Runner*> round = main.started;
    for (Runner* runner : round) {
        if (std::find(main.started.begin(), main.started.end(), runner) == main.started.end() || runner->ended) {
            continue;
        }
        main.current = runner;
        emscripten_fiber_swap(&main.fiber, &runner->fiber);
    }
}

} // namespace mw
