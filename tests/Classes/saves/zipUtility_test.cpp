#include "SaveTestSupport.h"

#include "saves/zipUtility.h"

#include "engine/base/RefPtr.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <ctime>

using savetest::kAppID;
using savetest::SavesTest;

namespace {

mw::RefPtr<zipUtility> makeZip()
{
    return mw::RefPtr<zipUtility>::adopt(new zipUtility());
}

bool writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                  const char* password)
{
    auto zip = makeZip();
    if (!zip->createZipFile(path, password)) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, data] : entries) {
        ok = zip->addFileToZipWithMemory(data.data(), data.size(), name) && ok;
    }
    return zip->closeZipFile() && ok;
}

// Reads the archive as the game does; nullopt when any step fails.
std::optional<std::string> readArchive(const std::string& path, const char* password)
{
    auto zip = makeZip();
    std::optional<std::string> result;
    if (zip->unzipOpenFile(path, password)) {
        std::vector<std::uint8_t> bytes;
        if (zip->unzipFileToMemory(bytes)) {
            result = std::string(bytes.begin(), bytes.end());
        }
    }
    zip->unzipCloseFile();
    return result;
}

// An entry whose compressed bytes and declared size and CRC are given as they
// are: how hostile archives are built.
void writeRawEntry(zipFile zip, const std::string& name, const std::string& deflated, std::uint64_t declaredSize,
                   uLong declaredCrc)
{
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw64(zip, declaredSize, declaredCrc), ZIP_OK);
}

// Raw deflate of `size` zero bytes, streamed so the test itself stays small.
std::string deflateZeros(std::size_t size)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out(1 << 16);
    std::string result;
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(chunk);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            result.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return result;
}

uLong crcOfZeros(std::size_t size)
{
    std::vector<unsigned char> zeros(1 << 20, 0);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t left = size; left > 0;) {
        const std::size_t chunk = std::min(left, zeros.size());
        crc = crc32(crc, zeros.data(), static_cast<uInt>(chunk));
        left -= chunk;
    }
    return crc;
}

} // namespace

using ZipUtilityTest = SavesTest;

TEST_F(ZipUtilityTest, RoundTripsWithAndWithoutPassword)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<Root><a>1</a></Root>\n";
    for (const char* password : {kAppID, ""}) {
        const std::string path = dir_.file(std::string("GameData_1_0_0_3.xml") + (*password ? "" : ".plain"));
        ASSERT_TRUE(writeArchive(path, {{"GameData_1_0_0_3.xml", text}}, password)) << password;
        EXPECT_EQ(readArchive(path, password), text) << password;

        unzFile reader = unzOpen64(path.c_str());
        ASSERT_NE(reader, nullptr);
        unz_global_info64 global{};
        unzGetGlobalInfo64(reader, &global);
        EXPECT_EQ(global.number_entry, 1u);
        unz_file_info64 info{};
        char name[64] = {};
        unzGoToFirstFile(reader);
        unzGetCurrentFileInfo64(reader, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        EXPECT_STREQ(name, "GameData_1_0_0_3.xml");
        EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED));
        EXPECT_EQ((info.flag & 1) != 0, *password != '\0') << "encryption flag";
        EXPECT_EQ(info.size_file_extra, 0u);
        EXPECT_EQ(info.size_file_comment, 0u);
        // The time stamp is the local time of the save (zip dates have two-second steps).
        std::tm stamp{};
        stamp.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
        stamp.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
        stamp.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
        stamp.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
        stamp.tm_min = static_cast<int>(info.tmu_date.tm_min);
        stamp.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
        stamp.tm_isdst = -1;
        EXPECT_LE(std::abs(std::difftime(std::mktime(&stamp), std::time(nullptr))), 4.0);
        unzClose(reader);
    }
}

TEST_F(ZipUtilityTest, WrongPasswordNeverYieldsTheData)
{
    const std::string path = dir_.file("a.xml");
    ASSERT_TRUE(writeArchive(path, {{"a.xml", std::string(2000, 'x') + "<Root/>"}}, kAppID));
    EXPECT_EQ(readArchive(path, "com.example.other"), std::nullopt);
    EXPECT_EQ(readArchive(path, ""), std::nullopt);
}

TEST_F(ZipUtilityTest, EntryCountCases)
{
    const std::string none = dir_.file("none.xml");
    zipFile zip = zipOpen64(none.c_str(), APPEND_STATUS_CREATE);
    zipClose(zip, nullptr);
    EXPECT_EQ(readArchive(none, kAppID), std::nullopt);

    const std::string two = dir_.file("two.xml");
    ASSERT_TRUE(writeArchive(two, {{"first", "one"}, {"second", "two"}}, kAppID));
    EXPECT_EQ(readArchive(two, kAppID), "two");
}

TEST_F(ZipUtilityTest, RewritingReplacesTheFileAndLeavesNoTemporary)
{
    const std::string path = dir_.file("GameData_1_0_0_3.xml");
    ASSERT_TRUE(writeArchive(path, {{"GameData_1_0_0_3.xml", std::string(5000, 'a')}}, kAppID));
    ASSERT_TRUE(writeArchive(path, {{"GameData_1_0_0_3.xml", "short"}}, kAppID));
    EXPECT_EQ(readArchive(path, kAppID), "short");
    EXPECT_EQ(dir_.names(), std::set<std::string>{"GameData_1_0_0_3.xml"});
}

TEST_F(ZipUtilityTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = dir_.file("keep.xml");
    ASSERT_TRUE(writeArchive(path, {{"keep.xml", "old"}}, kAppID));

    // An entry past the size limit fails; closing must not replace the old copy.
    auto zip = makeZip();
    ASSERT_TRUE(zip->createZipFile(path, kAppID));
    std::string huge(zipUtility::kMaxEntrySize + 1, 'x');
    EXPECT_FALSE(zip->addFileToZipWithMemory(huge.data(), huge.size(), "keep.xml"));
    EXPECT_FALSE(zip->closeZipFile());
    EXPECT_EQ(readArchive(path, kAppID), "old");
    EXPECT_EQ(dir_.names(), std::set<std::string>{"keep.xml"});

    // A writer released half-way leaves the old copy and no temporary.
    auto abandoned = makeZip();
    ASSERT_TRUE(abandoned->createZipFile(path, kAppID));
    abandoned->addFileToZipWithMemory("new", 3, "keep.xml");
    abandoned = nullptr;
    EXPECT_EQ(readArchive(path, kAppID), "old");
    EXPECT_EQ(dir_.names(), std::set<std::string>{"keep.xml"});

    EXPECT_FALSE(makeZip()->createZipFile(dir_.file("missing/dir.xml"), kAppID));
    EXPECT_FALSE(makeZip()->addFileToZipWithMemory("x", 1, "x")) << "no writer open";
}

TEST_F(ZipUtilityTest, HostileArchivesFailWithALineAndBoundedWork)
{
    const std::string good = dir_.file("good.xml");
    const std::string payload = "<?xml version=\"1.0\"?>\n<Root><k>" + std::string(3000, 'v') + "</k></Root>\n";
    ASSERT_TRUE(writeArchive(good, {{"good.xml", payload}}, kAppID));
    const std::vector<std::uint8_t> bytes = savetest::readBytes(good);

    struct Case {
        std::string name;
        const char* password; // the hostile entries are plain, to reach the guard under test
        std::string expectedLine; // empty: any failure will do
    };
    std::vector<Case> cases;

    for (std::size_t length : {std::size_t{0}, std::size_t{10}, bytes.size() / 2, bytes.size() - 22}) {
        const std::string name = "truncated_" + std::to_string(length);
        savetest::writeBytes(dir_.file(name), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + length));
        cases.push_back({name, kAppID, ""});
    }

    std::vector<std::uint8_t> flipped = bytes;
    flipped[bytes.size() / 3] ^= 0x40; // inside the encrypted deflate stream
    savetest::writeBytes(dir_.file("flipped"), flipped);
    cases.push_back({"flipped", kAppID, "Failed to reading zip file"});

    savetest::writeText(dir_.file("not_a_zip"), "<Root><k>1</k></Root>");
    cases.push_back({"not_a_zip", kAppID, ""});

    {
        // An honest bomb: 64 MiB of zeros in a few dozen kilobytes.
        zipFile zip = zipOpen64(dir_.file("bomb").c_str(), APPEND_STATUS_CREATE);
        writeRawEntry(zip, "bomb", deflateZeros(64u << 20), 64u << 20, crcOfZeros(64u << 20));
        zipClose(zip, nullptr);
        cases.push_back({"bomb", "", "zip entry refused"});
    }
    {
        // A lying bomb: declares 1 KiB but inflates to 64 MiB; reading stops at 1 KiB.
        zipFile zip = zipOpen64(dir_.file("liar").c_str(), APPEND_STATUS_CREATE);
        writeRawEntry(zip, "liar", deflateZeros(64u << 20), 1024, crcOfZeros(1024) ^ 1);
        zipClose(zip, nullptr);
        cases.push_back({"liar", "", "Failed to reading zip file"});
    }
    {
        // Declared size past the limit while the data is tiny.
        zipFile zip = zipOpen64(dir_.file("oversize").c_str(), APPEND_STATUS_CREATE);
        writeRawEntry(zip, "oversize", deflateZeros(10), 200u << 20, 0);
        zipClose(zip, nullptr);
        cases.push_back({"oversize", "", "zip entry refused"});
    }
    {
        zipFile zip = zipOpen64(dir_.file("crowd").c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        for (int i = 0; i < 3000; ++i) {
            const std::string name = std::string(1, 'e') + std::to_string(i);
            zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
            zipWriteInFileInZip(zip, "x", 1);
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        cases.push_back({"crowd", "", "more than"});
    }

    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const std::optional<std::string> result = readArchive(dir_.file(c.name), c.password);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, std::nullopt) << c.name;
        if (!c.expectedLine.empty()) {
            EXPECT_NE(out.find(c.expectedLine), std::string::npos) << c.name << ": " << out;
        }
    }
}
