#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/String.h"

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int& owner : owners) {
            center->removeAllObservers(&owner);
        }
    }
    mw::NotificationCenter* center = mw::NotificationCenter::getInstance();
    int owners[3] = {};
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, DeliversTheObjectInOrderOnlyToObserversOfTheName)
{
    mw::String* payload = mw::String::create("hello");
    mw::Ref* received = nullptr;
    center->addObserver(&owners[0], "ping", [&](mw::Ref* o) {
        received = o;
        calls.push_back("a");
    });
    center->addObserver(&owners[1], "ping", [&](mw::Ref*) { calls.push_back("b"); });
    center->addObserver(&owners[2], "pong", [&](mw::Ref*) { calls.push_back("c"); });
    center->postNotification("ping", payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(received, payload);

    center->postNotification("nobody-listens");
    center->removeObserver(&owners[0], "ping");
    center->postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    mw::AutoreleasePool::getInstance().drain();
}

TEST_F(NotificationCenterTest, RegisteringTwiceReplacesTheCallBack)
{
    center->addObserver(&owners[0], "ping", [&](mw::Ref*) { calls.push_back("old"); });
    center->addObserver(&owners[0], "ping", [&](mw::Ref*) { calls.push_back("new"); });
    center->postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
    EXPECT_EQ(center->observerCount("ping"), 1u);
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheListWhileAPostRuns)
{
    center->addObserver(&owners[0], "ping", [&](mw::Ref*) {
        calls.push_back("a");
        center->removeAllObservers(&owners[0]);
        center->removeObserver(&owners[1], "ping");
        center->addObserver(&owners[2], "ping", [&](mw::Ref*) { calls.push_back("c"); });
    });
    center->addObserver(&owners[1], "ping", [&](mw::Ref*) { calls.push_back("b"); });
    center->postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"})) << "b was removed before its turn; c came too late";
    center->postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

} // namespace
