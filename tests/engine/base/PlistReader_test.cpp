#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/PlistReader.h"
#include "engine/base/String.h"

namespace {

const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string text(mw::Ref* object)
{
    auto* string = dynamic_cast<mw::String*>(object);
    return string ? string->getString() : "<not a string>";
}

TEST(PlistReader, ReadsEveryValueKindAsPlistlibWritesIt)
{
    mw::RefPtr<mw::Dictionary> root = mw::PlistReader::readDictionaryFile(MW_TEST_DIR "/plistlib_fixture.plist");
    ASSERT_TRUE(root);
    EXPECT_EQ(text(root->objectForKey("name")), "Bimble & <friends>");
    EXPECT_EQ(text(root->objectForKey("unicode")), "caf\xC3\xA9 \xE2\x98\x83");
    EXPECT_EQ(text(root->objectForKey("blank")), "  padded  ");
    EXPECT_EQ(text(root->objectForKey("empty")), "");
    EXPECT_EQ(text(root->objectForKey("count")), "42");
    EXPECT_EQ(text(root->objectForKey("negative")), "-7");
    EXPECT_EQ(text(root->objectForKey("ratio")), "0.25");
    EXPECT_EQ(text(root->objectForKey("on")), "1");
    EXPECT_EQ(text(root->objectForKey("off")), "0");
    EXPECT_EQ(text(root->objectForKey("when")), "2013-05-17T08:30:00Z");
    EXPECT_EQ(text(root->objectForKey("blob")).substr(0, 16), "AAFiaW5hcnn/AAFi");
    EXPECT_EQ(text(root->objectForKey("blob")).find_first_of(" \t\n"), std::string::npos);

    auto* list = dynamic_cast<mw::Array*>(root->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4u);
    EXPECT_EQ(text(list->objectAtIndex(1)), "two");
    EXPECT_EQ(text(static_cast<mw::Array*>(list->objectAtIndex(2))->objectAtIndex(0)), "3.5");
    auto* deep = dynamic_cast<mw::Dictionary*>(
        static_cast<mw::Dictionary*>(list->objectAtIndex(3))->objectForKey("deep"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(text(deep->objectForKey("deeper")), "yes");
}

TEST(PlistReader, AcceptsHandWrittenVariants)
{
    struct Case {
        const char* body;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"<dict><key>k</key><string><![CDATA[a<b]]></string></dict>", "k", "a<b"},
        {"<dict><!-- note --><key>k</key>\n  <integer> 0x1F </integer></dict>", "k", "0x1F"},
        {"<dict><key>k</key><string/></dict>", "k", ""},
        {"<dict><key>k</key><string>first</string><key>k</key><string>last</string></dict>", "k", "last"},
        {"<dict><key></key><real>-1e-3</real></dict>", "", "-1e-3"},
        {"<dict><key>k</key><string>&#x263A;</string></dict>", "k", "\xE2\x98\xBA"},
    };
    for (const Case& c : cases) {
        std::string error;
        mw::RefPtr<mw::Ref> root = mw::PlistReader::parse(std::string(kHeader) + "<plist>" + c.body + "</plist>", &error);
        auto* dict = dynamic_cast<mw::Dictionary*>(root.get());
        ASSERT_NE(dict, nullptr) << c.body << ": " << error;
        EXPECT_EQ(text(dict->objectForKey(c.key)), c.expected) << c.body;
    }
}

TEST(PlistReader, RejectsMalformedDocuments)
{
    const char* documents[] = {
        "",
        "not xml at all",
        "<plist><dict><key>k</key><string>unterminated</dict></plist>",
        "<dict><key>k</key><string>v</string></dict>",
        "<plist></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><dict><key>k</key></dict></plist>",
        "<plist><dict><string>v</string></dict></plist>",
        "<plist><dict><key>k</key><blob>v</blob></dict></plist>",
        "<plist><integer>12abc</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><data>@@@</data></plist>",
        "<plist><string>a<b/>c</string></plist>",
        "<plist>stray<string>a</string></plist>",
        "<plist><array><string>a</string>text</array></plist>",
    };
    for (const char* document : documents) {
        std::string error;
        EXPECT_FALSE(mw::PlistReader::parse(document, &error)) << document;
        EXPECT_FALSE(error.empty()) << document;
    }
}

TEST(PlistReader, RefusesEntityExpansionAndExternalEntities)
{
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY lol \"lol\">\n";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&lol" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<plist><dict><key>k</key><string>&lol9;</string></dict></plist>";

    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY secret SYSTEM "
                                 "\"file:///etc/passwd\">]>\n<plist><string>&secret;</string></plist>";
    const std::string harmlessSubset = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ELEMENT plist ANY>]>\n"
                                       "<plist><string>x</string></plist>";

    for (const std::string& document : {laughs, external, harmlessSubset}) {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        EXPECT_FALSE(mw::PlistReader::parse(document, &error)) << document.substr(0, 80);
        EXPECT_FALSE(error.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST(PlistReader, ParsesOnSeveralThreadsAtOnce)
{
    const std::string document = std::string(kHeader) +
                                 "<plist><dict><key>a</key><array><integer>1</integer><string>x</string></array>"
                                 "<key>b</key><true/></dict></plist>";
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                mw::RefPtr<mw::Ref> root = mw::PlistReader::parse(document);
                auto* dict = dynamic_cast<mw::Dictionary*>(root.get());
                ok[t] += dict && text(dict->objectForKey("b")) == "1";
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int count : ok) {
        EXPECT_EQ(count, 50);
    }
}

} // namespace
