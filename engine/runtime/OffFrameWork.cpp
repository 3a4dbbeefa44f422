// The form with threads: each work on a worker thread of its own. The web
// build compiles engine/platform/web/SteppedOffFrameWork.cpp instead.
#include "engine/runtime/OffFrameWork.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace mw {

struct OffFrameWork::Runner {
    std::thread thread;
    std::atomic<bool> ended{false};
};

OffFrameWork::OffFrameWork() = default;

OffFrameWork::~OffFrameWork() { join(); }

bool OffFrameWork::start(Work work)
{
    join();
    auto runner = std::make_unique<Runner>();
    Runner* state = runner.get();
    try {
        runner->thread = std::thread([state, work = std::move(work)] {
            work();
            state->ended.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    runner_ = std::move(runner);
    return true;
}

bool OffFrameWork::joinable() const { return runner_ != nullptr; }

void OffFrameWork::join()
{
    if (runner_) {
        runner_->thread.join();
        runner_.reset();
    }
}

bool OffFrameWork::hasEnded() const { return runner_ && runner_->ended.load(std::memory_order_acquire); }

void OffFrameWork::pause() {}

bool OffFrameWork::runsInSteps() { return false; }

void OffFrameWork::runSteps() {}

} // namespace mw
