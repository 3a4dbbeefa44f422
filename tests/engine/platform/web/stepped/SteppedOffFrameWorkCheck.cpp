// The stepped form of mw::OffFrameWork (the web build's), run under node by
// the web build's ctest (a folder of its own: the native suite builds one
// test program of each folder's files, and this is a program of its own): works run only between frames (runSteps), one step
// each, from where they paused; a work dropped before its end never runs
// again. Exits 1 and names each broken promise.
#include <cstdio>
#include <vector>

#include "engine/runtime/OffFrameWork.h"

namespace {

int gFailures = 0;

void expect(bool holds, const char* promise)
{
    if (!holds) {
        std::printf("FAILED: %s\n", promise);
        ++gFailures;
    }
}

} // namespace

int main()
{
    using mw::OffFrameWork;
    expect(OffFrameWork::runsInSteps(), "the web build runs its works in steps");
    OffFrameWork::pause(); // on the main loop: returns at once

    std::vector<char> order;
    int steps = 0;
    OffFrameWork first;
    OffFrameWork second;
    expect(first.start([&] {
        for (int i = 0; i < 3; ++i) {
            ++steps;
            order.push_back('a');
            OffFrameWork::pause();
        }
    }),
           "a work starts");
    expect(second.start([&] { order.push_back('b'); }), "a second work starts beside it");
    expect(steps == 0 && order.empty(), "nothing runs before the first step");
    OffFrameWork::runSteps();
    expect(steps == 1 && !first.hasEnded(), "one step runs a work up to its pause");
    expect(second.hasEnded(), "a work without a pause ends in its first step");
    OffFrameWork::runSteps();
    OffFrameWork::runSteps();
    expect(steps == 3 && !first.hasEnded(), "each step goes on from the pause");
    OffFrameWork::runSteps();
    expect(first.hasEnded(), "the work ends after its last pause");
    expect(order == std::vector<char>({'a', 'b', 'a', 'a'}), "works step in their start order");
    first.join();
    second.join();
    expect(!first.joinable() && !second.joinable(), "joined works are gone");

    int dropped = 0;
    OffFrameWork endless;
    endless.start([&] {
        for (;;) {
            ++dropped;
            OffFrameWork::pause();
        }
    });
    OffFrameWork::runSteps();
    endless.join();
    OffFrameWork::runSteps();
    expect(dropped == 1, "a work joined before its end never runs again");

    std::printf("%s\n", gFailures == 0 ? "stepped works: all promises hold" : "stepped works: broken promises");
    return gFailures == 0 ? 0 : 1;
}
