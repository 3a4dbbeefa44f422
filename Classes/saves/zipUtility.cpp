#include "saves/zipUtility.h"

#include "saves/ZipCrypto.h"

#include "engine/runtime/WallClock.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// minizip works on a stream it opens by name; the game gives it a buffer in
// memory instead, so that reading a file (bounded, never blocking) and writing
// it (atomically) go through the engine's file utilities.
using MemoryStream = zipUtility::MemoryStream;

voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    const std::size_t left = memory->bytes->size() - std::min(memory->position, memory->bytes->size());
    const std::size_t count = std::min<std::size_t>(size, left);
    std::copy_n(memory->bytes->data() + memory->position, count, static_cast<std::uint8_t*>(buffer));
    memory->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    if (memory->bytes->size() < memory->position + size) {
        memory->bytes->resize(memory->position + size);
    }
    std::copy_n(bytes, size, memory->bytes->data() + memory->position);
    memory->position += size;
    return size;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    const std::size_t size = memory->bytes->size();
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = memory->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = size;
    }
    if (base + offset > size) {
        return -1;
    }
    memory->position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc64_def memoryFunctions(MemoryStream& stream)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &stream;
    return functions;
}

} // namespace

zipUtility::zipUtility() = default;

zipUtility::~zipUtility()
{
    if (writer_) {
        zipClose(writer_, nullptr);
        writer_ = nullptr;
    }
    unzipCloseFile();
}

bool zipUtility::createZipFile(const std::string& path, const char* password)
{
    if (password) {
        password_ = password;
    }
    if (writer_ || reader_ || path.empty()) {
        return false;
    }
    // The temporary file is made now, so that a folder that takes no file fails here.
    if (!file_.open(path)) {
        return false;
    }
    entryFailed_ = false;
    bytes_.clear();
    stream_ = MemoryStream{&bytes_, 0};
    zlib_filefunc64_def functions = memoryFunctions(stream_);
    writer_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!writer_) {
        file_.discard();
    }
    return writer_ != nullptr;
}

bool zipUtility::addFileToZipWithMemory(const void* data, std::size_t length, const std::string& entryName)
{
    if (!writer_) {
        return false;
    }
    std::vector<std::uint8_t> stored;
    const auto* bytes = static_cast<const Bytef*>(data);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(length));
    if (length > kMaxEntrySize || !deflateEntry(bytes, length, crc, stored)) {
        entryFailed_ = true;
        return false;
    }

    zip_fileinfo info{};
    // The time of writing as the engine's clock tells it: fixed in seeded runs.
    const std::tm local = mw::WallClock::calendarTime();
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;

    // minizip writes the structure; the bytes are deflated (and encrypted) here,
    // so the entry goes in raw, flagged as encrypted when it is.
    const int encryptedFlag = password_.empty() ? 0 : 1;
    bool ok = zipOpenNewFileInZip4_64(writer_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      9, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, encryptedFlag,
                                      0) == ZIP_OK;
    if (ok) {
        ok = zipWriteInFileInZip(writer_, stored.data(), static_cast<unsigned>(stored.size())) == ZIP_OK;
        // The entry is closed even after a failed write so the handle stays consistent.
        ok = zipCloseFileInZipRaw64(writer_, length, crc) == ZIP_OK && ok;
    }
    if (!ok) {
        entryFailed_ = true;
    }
    return ok;
}

bool zipUtility::deflateEntry(const std::uint8_t* data, std::size_t length, unsigned long crc,
                              std::vector<std::uint8_t>& stored) const
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    const std::size_t header = password_.empty() ? 0 : ZipCrypto::kHeaderSize;
    stored.resize(header + deflateBound(&stream, static_cast<uLong>(length)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = stored.data() + header;
    stream.avail_out = static_cast<uInt>(stored.size() - header);
    const int result = deflate(&stream, Z_FINISH);
    stored.resize(header + stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return false;
    }
    if (header) {
        ZipCrypto crypto(password_);
        std::uint8_t head[ZipCrypto::kHeaderSize];
        crypto.makeHeader(head, static_cast<std::uint32_t>(crc));
        std::copy(head, head + header, stored.begin());
        crypto.encrypt(stored.data() + header, stored.size() - header);
    }
    return true;
}

bool zipUtility::closeZipFile(mw::AtomicFile::FolderSync folderSync)
{
    password_.clear();
    if (!writer_) {
        return false;
    }
    bool ok = zipClose(writer_, nullptr) == ZIP_OK;
    writer_ = nullptr;
    ok = ok && !entryFailed_ && file_.write(bytes_.data(), bytes_.size()) && file_.commit(folderSync);
    if (!ok) {
        file_.discard();
    }
    bytes_.clear();
    return ok;
}

bool zipUtility::unzipOpenFile(const std::string& path, const char* password)
{
    if (password) {
        password_ = password;
    }
    std::vector<std::uint8_t> bytes;
    if (mw::FileUtils::readRegularFile(path, kMaxArchiveBytes, bytes) != mw::FileUtils::ReadStatus::Read) {
        return false;
    }
    return unzipOpenData(std::move(bytes), nullptr);
}

bool zipUtility::unzipOpenData(std::vector<std::uint8_t> archive, const char* password)
{
    if (password) {
        password_ = password;
    }
    if (reader_ || writer_) {
        return false;
    }
    bytes_ = std::move(archive);
    stream_ = MemoryStream{&bytes_, 0};
    zlib_filefunc64_def functions = memoryFunctions(stream_);
    reader_ = unzOpen2_64("archive", &functions);
    if (!reader_) {
        bytes_.clear();
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(reader_, &global) == UNZ_OK) {
        std::printf("%ld entries in the zip file\n", static_cast<long>(global.number_entry));
    }
    return true;
}

bool zipUtility::unzipFileToMemory(std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!reader_) {
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(reader_, &global) != UNZ_OK || global.number_entry > kMaxEntries) {
        std::printf("zip file refused: more than %lu entries\n", kMaxEntries);
        return false;
    }
    if (unzGoToFirstFile(reader_) != UNZ_OK) {
        std::printf("error uncompress zip file\n");
        return false;
    }
    for (;;) {
        if (!readCurrentEntry(out)) {
            out.clear();
            return false;
        }
        const int next = unzGoToNextFile(reader_);
        if (next == UNZ_END_OF_LIST_OF_FILE) {
            return true;
        }
        if (next != UNZ_OK) {
            std::printf("error uncompress zip file\n");
            out.clear();
            return false;
        }
    }
}

bool zipUtility::readCurrentEntry(std::vector<std::uint8_t>& out)
{
    // The sizes are checked before anything is inflated, so a declared giant
    // (or a zip bomb) costs no memory; the output never grows past the
    // declared size, so a lying one fails instead.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        std::printf("Error occurs while getting file info\n");
        return false;
    }
    if (info.uncompressed_size > kMaxEntrySize || info.compressed_size > kMaxEntrySize + kMaxEntrySize / 16) {
        std::printf("zip entry refused: %llu bytes declared, at most %zu read\n",
                    static_cast<unsigned long long>(info.uncompressed_size), kMaxEntrySize);
        return false;
    }
    const bool encrypted = (info.flag & 1u) != 0;
    const bool stored = info.compression_method == 0;
    // A password asks for a protected entry; a protected entry needs one.
    if (encrypted == password_.empty() || (!stored && info.compression_method != Z_DEFLATED)) {
        std::printf("error unzip fail file\n");
        return false;
    }
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(reader_, &method, &level, 1) != UNZ_OK) {
        std::printf("error unzip fail file\n");
        return false;
    }
    const bool ok = inflateEntry(info, encrypted, stored, out);
    unzCloseCurrentFile(reader_);
    return ok;
}

bool zipUtility::inflateEntry(const unz_file_info64_s& info, bool encrypted, bool stored,
                              std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(info.uncompressed_size));
    std::vector<std::uint8_t> chunk(64 * 1024);
    ZipCrypto crypto(password_);
    std::size_t headerLeft = encrypted ? ZipCrypto::kHeaderSize : 0;
    std::uint8_t header[ZipCrypto::kHeaderSize];
    z_stream stream{};
    if (!stored && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    std::size_t filled = 0;
    bool ended = stored;
    bool failed = false;
    for (;;) {
        const int got = unzReadCurrentFile(reader_, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        std::uint8_t* data = chunk.data();
        std::size_t size = static_cast<std::size_t>(got);
        if (encrypted) {
            crypto.decrypt(data, size);
        }
        if (headerLeft > 0) {
            const std::size_t take = std::min(headerLeft, size);
            std::copy(data, data + take, header + (ZipCrypto::kHeaderSize - headerLeft));
            headerLeft -= take;
            data += take;
            size -= take;
            if (headerLeft == 0) {
                // Entries with a data descriptor check against the DOS time instead of the CRC.
                const std::uint8_t check = (info.flag & 8u) ? static_cast<std::uint8_t>(info.dosDate >> 8)
                                                            : static_cast<std::uint8_t>(info.crc >> 24);
                if (header[ZipCrypto::kHeaderSize - 1] != check) {
                    failed = true;
                    break;
                }
            }
        }
        if (stored) {
            if (size > buffer.size() - filled) {
                failed = true;
                break;
            }
            std::copy(data, data + size, buffer.begin() + static_cast<std::ptrdiff_t>(filled));
            filled += size;
            continue;
        }
        stream.next_in = data;
        stream.avail_in = static_cast<uInt>(size);
        while (stream.avail_in > 0 && !ended) {
            // zlib refuses a null output even when none is wanted (an empty entry).
            std::uint8_t none = 0;
            stream.next_out = buffer.empty() ? &none : buffer.data() + filled;
            stream.avail_out = static_cast<uInt>(buffer.size() - filled);
            const int result = inflate(&stream, Z_NO_FLUSH);
            filled = buffer.size() - stream.avail_out;
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK) {
                // A data error, or no progress possible: more output than the entry declared.
                failed = true;
                break;
            }
        }
        if (failed) {
            break;
        }
    }
    if (!stored) {
        inflateEnd(&stream);
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), buffer.data(), static_cast<uInt>(filled));
    if (failed || !ended || headerLeft > 0 || filled != buffer.size() || crc != info.crc) {
        std::printf("Failed to reading zip file\n");
        return false;
    }
    out = std::move(buffer);
    return true;
}

bool zipUtility::unzipCloseFile()
{
    password_.clear();
    if (!reader_) {
        return true;
    }
    const bool ok = unzClose(reader_) == UNZ_OK;
    reader_ = nullptr;
    bytes_.clear();
    return ok;
}
