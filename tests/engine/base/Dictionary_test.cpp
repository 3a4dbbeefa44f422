#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "support/TestFolder.h"

namespace {

TEST(Dictionary, SetReplaceRemoveAndKeys)
{
    mw::Dictionary* dict = mw::Dictionary::create();
    mw::RefPtr<mw::String> first = mw::String::create("first");
    dict->setObject(first, "b");
    dict->setObject(mw::String::create("a-value"), "a");
    dict->setObject(mw::Array::create(), "c");
    EXPECT_EQ(dict->count(), 3u);
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_EQ(dict->valueForKey("b"), first.get());
    EXPECT_EQ(dict->valueForKey("c"), nullptr) << "an array is no String";
    EXPECT_NE(dict->objectForKey("c"), nullptr);
    EXPECT_EQ(dict->objectForKey("missing"), nullptr);

    const unsigned before = first->getReferenceCount();
    dict->setObject(mw::String::create("second"), "b");
    EXPECT_EQ(first->getReferenceCount(), before - 1) << "replacing releases the old value";
    EXPECT_STREQ(dict->valueForKey("b")->getCString(), "second");

    dict->setObject(nullptr, "a");
    dict->removeObjectForKey("c");
    dict->removeObjectForKey("never-there");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b"}));
    mw::AutoreleasePool::getInstance().drain();
}

TEST(Dictionary, FromFileIsEmptyOnEveryFailureAndSurvivesTheDrain)
{
    const std::filesystem::path folder = testsupport::freshTestFolder("mw_dictionary");
    const std::string dir = folder.string();
    const std::string good = dir + "/dictionary_good.plist";
    const std::string bad = dir + "/dictionary_bad.plist";
    const std::string notDict = dir + "/dictionary_array.plist";
    std::ofstream(good) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>v</string>"
                           "</dict></plist>";
    std::ofstream(bad) << "<plist><dict><key>k</key></dict></plist>";
    std::ofstream(notDict) << "<plist><array><string>v</string></array></plist>";

    mw::RefPtr<mw::Dictionary> loaded = mw::Dictionary::createWithContentsOfFile(good);
    mw::AutoreleasePool::getInstance().drain();
    ASSERT_EQ(loaded->getReferenceCount(), 1u);
    EXPECT_STREQ(loaded->valueForKey("k")->getCString(), "v");

    for (const std::string& path : {bad, notDict, dir + "/no_such_file.plist"}) {
        mw::Dictionary* empty = mw::Dictionary::createWithContentsOfFile(path);
        ASSERT_NE(empty, nullptr) << path;
        EXPECT_EQ(empty->count(), 0u) << path;
    }
    mw::AutoreleasePool::getInstance().drain();
    std::filesystem::remove_all(folder);
}

} // namespace
