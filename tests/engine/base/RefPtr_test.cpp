#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

int g_destroyed = 0;

class Probe : public mw::Ref {
public:
    bool init() { return true; }
    ~Probe() override { ++g_destroyed; }
};

TEST(RefPtr, KeepsAnAutoreleasedObjectPastTheDrainAndReleasesOnReset)
{
    g_destroyed = 0;
    mw::RefPtr<Probe> held = mw::createAutoreleased<Probe>();
    EXPECT_EQ(held->getReferenceCount(), 2u);
    mw::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held = nullptr;
    EXPECT_EQ(g_destroyed, 1);
}

TEST(RefPtr, UnheldAutoreleasedObjectDiesAtTheDrain)
{
    g_destroyed = 0;
    mw::createAutoreleased<Probe>();
    EXPECT_EQ(g_destroyed, 0);
    mw::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(RefPtr, SelfAssignmentAndCopiesKeepCountsRight)
{
    g_destroyed = 0;
    {
        auto held = mw::RefPtr<Probe>::adopt(new Probe());
        mw::RefPtr<Probe> copy = held;
        EXPECT_EQ(held->getReferenceCount(), 2u);
        copy = held.get();
        held = copy;
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(g_destroyed, 1);
}

} // namespace
