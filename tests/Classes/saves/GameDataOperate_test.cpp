#include "SaveTestSupport.h"

#include "saves/GameDataOperate.h"
#include "saves/zipUtility.h"

#include "engine/base/RefPtr.h"

#include <libxml/parser.h>

#include <chrono>
#include <climits>
#include <functional>

using savetest::kAppID;
using savetest::SavesTest;

namespace {

mw::RefPtr<GameDataOperate> makeOperate()
{
    return mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
}

// A document holding just Root, ready for setters.
mw::RefPtr<GameDataOperate> emptyDocumentAt(const std::string& path)
{
    auto operate = makeOperate();
    EXPECT_TRUE(operate->openFileWithAppID(path, kAppID, true));
    return operate;
}

// Stores text as the protected archive the game would read at path.
void writeArchivedText(const std::string& path, const std::string& text)
{
    auto zip = mw::RefPtr<zipUtility>::adopt(new zipUtility());
    ASSERT_TRUE(zip->createZipFile(path, kAppID));
    ASSERT_TRUE(zip->addFileToZipWithMemory(text.data(), text.size(), "doc.xml"));
    ASSERT_TRUE(zip->closeZipFile());
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

using GameDataOperateTest = SavesTest;

TEST_F(GameDataOperateTest, FreshDocumentAndRepeatedKeys)
{
    auto operate = emptyDocumentAt(dir_.file("a.xml"));
    const std::string fresh = operate->serialize();
    EXPECT_EQ(fresh.rfind("<?xml version=\"1.0\"", 0), 0u) << fresh;
    EXPECT_NE(fresh.find("<Root/>"), std::string::npos) << fresh;

    operate->setIntegerForKey("game_states_play_count", 3);
    operate->setIntegerForKey("game_states_play_count", 4);
    operate->setBoolForKey("game_states_issound", false);
    const std::string text = operate->serialize();
    EXPECT_EQ(occurrences(text, "<game_states_play_count>"), 1u) << text;
    EXPECT_NE(text.find("<game_states_play_count>4</game_states_play_count>"), std::string::npos) << text;
    EXPECT_LT(text.find("game_states_play_count"), text.find("game_states_issound")) << "first-set order";
}

TEST_F(GameDataOperateTest, ValuesReadBackThroughTheArchive)
{
    const std::string path = dir_.file("GameData_1_0_0_3.xml");
    {
        auto operate = emptyDocumentAt(path);
        operate->setIntegerForKey("i", -17);
        operate->setDoubleForKey("d", 0.5);
        operate->setDoubleForKey("huge", 1e300);
        operate->setFloatForKey("f", 0.25f);
        operate->setBoolForKey("b", true);
        operate->setStringForKey("s", "a < b & c > \"d\" ]]> 'e' é");
        operate->setStringForKey("empty", "");
        EXPECT_NE(operate->serialize().find("<d>0.500000</d>"), std::string::npos);
        EXPECT_TRUE(operate->flush());
    }
    auto operate = makeOperate();
    ASSERT_TRUE(operate->openFileWithAppID(path, kAppID, false));
    EXPECT_EQ(operate->getIntegerForKey("i", 0), -17);
    EXPECT_EQ(operate->getDoubleForKey("d", 0), 0.5);
    EXPECT_EQ(operate->getDoubleForKey("huge", 0), 1e300);
    EXPECT_EQ(operate->getFloatForKey("f", 0), 0.25f);
    EXPECT_TRUE(operate->getBoolForKey("b", false));
    EXPECT_EQ(operate->getStringForKey("s", ""), "a < b & c > \"d\" ]]> 'e' é");
    EXPECT_EQ(operate->getStringForKey("empty", "default"), "");
    EXPECT_EQ(operate->getStringForKey("missing", "default"), "default");
    EXPECT_EQ(operate->getIntegerForKey("missing", 9), 9);
    EXPECT_TRUE(operate->getBoolForKey("missing", true));
    operate->discard();
}

TEST_F(GameDataOperateTest, ADocumentAtTheArchiveLimitRoundTripsAndOnePastItIsRefused)
{
    // Past libxml2's own 10 MB text limit, up to the most an archive holds.
    const std::string path = dir_.file("GameData_1_0_0_3.xml");
    auto operate = emptyDocumentAt(path);
    ASSERT_TRUE(operate->setStringForKey("big", "x"));
    const std::size_t frame = operate->serialize().size() - 1;
    const std::string atLimit(zipUtility::kMaxEntrySize - frame, 'x');
    ASSERT_TRUE(operate->setStringForKey("big", atLimit));
    ASSERT_EQ(operate->serialize().size(), zipUtility::kMaxEntrySize);
    ASSERT_TRUE(operate->flush());

    EXPECT_FALSE(operate->setStringForKey("big", atLimit + "x")) << "the writer refuses what the archive cannot hold";
    EXPECT_FALSE(operate->setIntegerForKey("more", 1));
    EXPECT_FALSE(operate->hasKey("more")) << "a refused new key leaves no element";
    EXPECT_EQ(operate->getStringForKey("big", ""), atLimit) << "a refused value leaves the old one";
    operate->discard();

    auto reader = makeOperate();
    ASSERT_EQ(reader->loadFile(path, kAppID, true), GameDataOperate::LoadStatus::Loaded);
    EXPECT_EQ(reader->getStringForKey("big", ""), atLimit);
    reader->discard();
}

TEST_F(GameDataOperateTest, TextIsReadLeniently)
{
    struct Case {
        const char* text;
        int integer;
        double real;
        bool flag;
    };
    const Case cases[] = {
        {"true", 0, 0.0, true},      {"True", 0, 0.0, false},     {"1", 1, 1.0, false},
        {"12abc", 12, 12.0, false},  {"abc", 0, 0.0, false},      {"", 0, 0.0, false},
        {"-3.75", -3, -3.75, false}, {"99999999999", INT_MAX, 99999999999.0, false},
        {"-99999999999", INT_MIN, -99999999999.0, false},
    };
    auto operate = emptyDocumentAt(dir_.file("a.xml"));
    for (const Case& c : cases) {
        operate->setStringForKey("k", c.text);
        EXPECT_EQ(operate->getIntegerForKey("k", 77), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(operate->getDoubleForKey("k", 77), c.real) << c.text;
        EXPECT_EQ(operate->getBoolForKey("k", true), c.flag) << c.text;
    }
    operate->discard();
}

TEST_F(GameDataOperateTest, KeysThatAreNotElementNamesAreRefused)
{
    const std::string path = dir_.file("a.xml");
    auto operate = emptyDocumentAt(path);
    operate->setIntegerForKey("good_key", 1);
    for (const char* key : {"", "1abc", "a b", "a:b", "<x>", "a&b", "a/b", "-x"}) {
        savetest::LogCapture log;
        EXPECT_FALSE(operate->setStringForKey(key, "v")) << key;
        EXPECT_TRUE(log.contains("not a valid XML element name")) << key;
    }
    EXPECT_FALSE(operate->setStringForKey(std::string("a\0b", 3), "v"));
    EXPECT_TRUE(operate->setStringForKey("Ünïcode_ok.1-2", "v"));
    ASSERT_TRUE(operate->flush());

    auto reread = makeOperate();
    ASSERT_TRUE(reread->openFileWithAppID(path, kAppID, false)) << "the document must still read back";
    EXPECT_EQ(reread->getIntegerForKey("good_key", 0), 1);
    EXPECT_EQ(reread->getStringForKey("Ünïcode_ok.1-2", ""), "v");
    reread->discard();
}

TEST_F(GameDataOperateTest, ValuesThatAreNotXmlTextAreRefused)
{
    const std::string path = dir_.file("a.xml");
    auto operate = emptyDocumentAt(path);
    operate->setStringForKey("k", "kept");
    // Latin-1, a cut sequence, control characters, NUL, a surrogate, stray
    // continuation bytes (which libxml2's decoder takes for a character),
    // overlong forms and code points past U+10FFFF.
    const std::string refused[] = {"caf\xe9",         "\xc3",          "a\x01" "b",           "\x1f",
                                   std::string("a\0b", 3), "\xed\xa0\x80", "\x98\x98",            "\xc0\xaf",
                                   "\xe0\x80\xaf",     "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80"};
    for (const std::string& value : refused) {
        savetest::LogCapture log;
        EXPECT_FALSE(operate->setStringForKey("k", value)) << value;
        EXPECT_TRUE(log.contains("not UTF-8 text")) << value;
        EXPECT_EQ(operate->getStringForKey("k", ""), "kept") << value;
    }
    const std::string accepted = "a & b < c > d \"q\" 's \t\r\n héllo – 日本 🎲";
    ASSERT_TRUE(operate->setStringForKey("k", accepted));
    ASSERT_TRUE(operate->flush());

    // The archived text must satisfy a strict parser, not only the game's lenient one.
    auto zip = mw::RefPtr<zipUtility>::adopt(new zipUtility());
    ASSERT_TRUE(zip->unzipOpenFile(path, kAppID));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(zip->unzipFileToMemory(bytes));
    zip->unzipCloseFile();
    xmlDoc* strict = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                   "a.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(strict, nullptr) << std::string(bytes.begin(), bytes.end());
    xmlFreeDoc(strict);

    auto reread = makeOperate();
    ASSERT_TRUE(reread->openFileWithAppID(path, kAppID, false));
    EXPECT_EQ(reread->getStringForKey("k", ""), accepted);
    reread->discard();
}

TEST_F(GameDataOperateTest, OnlyElementsAnswerToKeys)
{
    // Formatted text from another writer: whitespace, a comment, a CDATA value.
    const std::string path = dir_.file("peer.xml");
    writeArchivedText(path, "<?xml version=\"1.0\"?>\n<Root>\n  <!-- note -->\n  <a>1</a>\n"
                            "  <c><![CDATA[x<y]]></c>\n  <a>2</a>\n</Root>\n");
    auto operate = makeOperate();
    ASSERT_TRUE(operate->openFileWithAppID(path, kAppID, false));
    EXPECT_EQ(operate->getStringForKey("text", "none"), "none");
    EXPECT_EQ(operate->getStringForKey("comment", "none"), "none");
    EXPECT_EQ(operate->getIntegerForKey("a", 0), 1) << "the first element of a name wins";
    EXPECT_EQ(operate->getStringForKey("c", ""), "x<y");
    operate->discard();
}

TEST_F(GameDataOperateTest, DocumentsWithADtdAreRefused)
{
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Root [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<Root><k>&l12;</k></Root>\n";
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Root SYSTEM \"http://127.0.0.1:9/x.dtd\">\n"
                                 "<Root><k>&ext;</k></Root>\n";
    const std::string local = "<?xml version=\"1.0\"?>\n<!DOCTYPE Root [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>\n"
                              "<Root><k>&f;</k></Root>\n";
    for (const std::string* text : std::vector<const std::string*>{&laughs, &external, &local}) {
        const std::string path = dir_.file("dtd.xml");
        writeArchivedText(path, *text);
        savetest::LogCapture log;
        auto operate = makeOperate();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(operate->openFileWithAppID(path, kAppID, false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(operate->isValidateXML());
        EXPECT_TRUE(log.contains("declares a DTD"));
        EXPECT_EQ(operate->getStringForKey("k", "none"), "none");
    }
}

TEST_F(GameDataOperateTest, OpeningWithAndWithoutAFile)
{
    const std::string damaged = dir_.file("damaged.xml");
    savetest::writeText(damaged, "not an archive");
    auto operate = makeOperate();
    EXPECT_FALSE(operate->openFileWithAppID(damaged, kAppID, true));
    EXPECT_FALSE(operate->isValidateXML());
    EXPECT_FALSE(operate->setIntegerForKey("k", 1)) << "no document, nothing to set";
    EXPECT_EQ(operate->getIntegerForKey("k", 5), 5);

    const std::string missing = dir_.file("missing.xml");
    EXPECT_FALSE(makeOperate()->openFileWithAppID(missing, kAppID, false));
    auto created = makeOperate();
    EXPECT_TRUE(created->openFileWithAppID(missing, kAppID, true));
    EXPECT_TRUE(created->isValidateXML());
    created->discard();
    EXPECT_FALSE(dir_.names().count("missing.xml")) << "opening alone writes nothing";

    // A document written under another app ID does not load.
    {
        auto other = makeOperate();
        ASSERT_TRUE(other->openFileWithAppID(dir_.file("other.xml"), "com.example.other", true));
        other->setIntegerForKey("k", 1);
    }
    EXPECT_FALSE(makeOperate()->openFileWithAppID(dir_.file("other.xml"), kAppID, false));

    savetest::LogCapture log;
    EXPECT_FALSE(makeOperate()->openFileWithAppID("", kAppID, true));
    EXPECT_TRUE(log.contains("Invalid filename for game data"));
    EXPECT_FALSE(makeOperate()->openFileWithAppID(missing, "", true));
    EXPECT_TRUE(log.contains("Invalid app id"));
}

TEST_F(GameDataOperateTest, DestructionRewritesTheLastPathSavedTo)
{
    const std::string a = dir_.file("a.xml");
    const std::string b = dir_.file("b.xml");
    {
        auto operate = emptyDocumentAt(a);
        operate->setIntegerForKey("k", 7);
        operate->saveFileTo(a);
        operate->saveFileTo(b);
        std::remove(a.c_str());
        std::remove(b.c_str());
    }
    EXPECT_EQ(dir_.names(), std::set<std::string>{"b.xml"});
    auto reread = makeOperate();
    ASSERT_TRUE(reread->openFileWithAppID(b, kAppID, false));
    EXPECT_EQ(reread->getIntegerForKey("k", 0), 7);
    reread->discard();
}

TEST_F(GameDataOperateTest, LoadsFromMemoryAsFromTheFile)
{
    using Status = GameDataOperate::LoadStatus;
    const std::string saved = "<?xml version=\"1.0\"?>\n<Root><k>7</k></Root>\n";
    const std::string path = dir_.file("saved.xml");
    writeArchivedText(path, saved);
    const std::vector<std::uint8_t> archive = savetest::readBytes(path);
    const auto bytes = [](const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); };
    const std::string foreign = "<Other><k>7</k></Other>";
    const std::string broken = "<Root><k>7</k>";

    struct Case {
        const char* what;
        std::function<Status(GameDataOperate&, bool strict)> load;
        Status strict;
        Status lenient;
    };
    const Case cases[] = {
        {"the archive", [&](GameDataOperate& o, bool s) { return o.loadData(archive, kAppID, s); }, Status::Loaded,
         Status::Loaded},
        {"the archive under another app ID",
         [&](GameDataOperate& o, bool s) { return o.loadData(archive, "com.example.other", s); }, Status::Damaged,
         Status::Damaged},
        {"no bytes", [&](GameDataOperate& o, bool s) { return o.loadData({}, kAppID, s); }, Status::Damaged,
         Status::Damaged},
        {"the document", [&](GameDataOperate& o, bool s) { return o.loadText(bytes(saved), saved.size(), s); },
         Status::Loaded, Status::Loaded},
        {"another shape", [&](GameDataOperate& o, bool s) { return o.loadText(bytes(foreign), foreign.size(), s); },
         Status::Damaged, Status::Loaded},
        {"a cut document", [&](GameDataOperate& o, bool s) { return o.loadText(bytes(broken), broken.size(), s); },
         Status::Damaged, Status::Loaded},
    };
    for (const Case& c : cases) {
        for (const bool strict : {true, false}) {
            auto operate = makeOperate();
            const Status status = c.load(*operate, strict);
            EXPECT_EQ(status, strict ? c.strict : c.lenient) << c.what << (strict ? ", strict" : ", lenient");
            EXPECT_EQ(operate->isValidateXML(), status == Status::Loaded) << c.what;
            EXPECT_EQ(operate->getIntegerForKey("k", 0), status == Status::Loaded ? 7 : 0) << c.what;
            EXPECT_EQ(operate->getFilePath(), "") << "nothing to write back to";
            operate->discard();
        }
    }
}
