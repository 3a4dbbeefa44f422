#include "engine/runtime/OffFrameWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using mw::OffFrameWork;
using namespace std::chrono_literals;

TEST(OffFrameWork, RunsTheWorkOnAThreadOfItsOwnAndJoinWaitsForItsEnd)
{
    EXPECT_FALSE(OffFrameWork::runsInSteps());
    OffFrameWork work;
    EXPECT_FALSE(work.joinable());
    EXPECT_FALSE(work.hasEnded());
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    ASSERT_TRUE(work.start([&] {
        ranOn = std::this_thread::get_id();
        // Pausing on a thread returns at once; steps do nothing there.
        OffFrameWork::pause();
        while (!release.load()) {
            std::this_thread::sleep_for(1ms);
        }
        done = true;
    }));
    EXPECT_TRUE(work.joinable());
    OffFrameWork::runSteps();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(work.hasEnded()); // the frame goes on while the work waits
    release = true;
    while (!work.hasEnded()) {
        std::this_thread::sleep_for(1ms);
    }
    work.join();
    EXPECT_TRUE(done.load());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(work.joinable());
    EXPECT_FALSE(work.hasEnded());
}

TEST(OffFrameWork, StartAndDestructionJoinTheWorkStartedBefore)
{
    std::atomic<int> finished{0};
    const auto slowWork = [&finished] {
        std::this_thread::sleep_for(30ms);
        ++finished;
    };
    {
        OffFrameWork work;
        ASSERT_TRUE(work.start(slowWork));
        ASSERT_TRUE(work.start(slowWork));
        EXPECT_EQ(finished.load(), 1); // the first had ended before the second began
    }
    EXPECT_EQ(finished.load(), 2);
}

} // namespace
