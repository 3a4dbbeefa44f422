#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

namespace {

int g_alive = 0;

class Counted : public mw::Ref {
public:
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
};

TEST(Array, RetainsWhatItHoldsAndReleasesOnRemoval)
{
    g_alive = 0;
    mw::RefPtr<mw::Array> array = mw::Array::create();
    auto* a = new Counted();
    auto* b = new Counted();
    array->addObject(a);
    array->addObject(b);
    a->release();
    b->release();
    mw::AutoreleasePool::getInstance().drain();
    ASSERT_EQ(g_alive, 2);
    EXPECT_EQ(array->count(), 2u);

    array->removeObject(a);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(array->indexOfObject(a), mw::Array::npos);
    array->removeAllObjects();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(array->lastObject(), nullptr);
}

TEST(Array, OrderInsertAndRangeFor)
{
    mw::Array* array = mw::Array::create();
    mw::String* one = mw::String::create("1");
    mw::String* two = mw::String::create("2");
    mw::String* three = mw::String::create("3");
    array->addObject(one);
    array->addObject(three);
    array->insertObject(two, 1);
    array->insertObject(nullptr, 0);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->lastObject(), three);
    EXPECT_EQ(array->indexOfObject(two), 1u);
    EXPECT_TRUE(array->containsObject(one));

    std::vector<std::string> seen;
    for (mw::Ref* object : *array) {
        seen.push_back(static_cast<mw::String*>(object)->getString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));

    array->removeObjectAtIndex(0);
    EXPECT_EQ(array->objectAtIndex(0), two);
    mw::AutoreleasePool::getInstance().drain();
}

TEST(Array, OutOfRangeIndexesAreHarmless)
{
    mw::Array* array = mw::Array::create();
    EXPECT_EQ(array->objectAtIndex(0), nullptr);
    array->removeObjectAtIndex(5);
    array->insertObject(mw::String::create("x"), 3);
    EXPECT_EQ(array->count(), 0u);
    mw::AutoreleasePool::getInstance().drain();
}

} // namespace
