#pragma once

#include "engine/base/Ref.h"
#include "engine/runtime/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct unz_file_info64_s;

/// Writes and reads the game's save archives: zip files holding one entry,
/// deflated at level 9 and, when a password is given, protected with the
/// traditional PKWARE encryption.
///
/// One object serves one archive operation, in one of two orders:
/// `createZipFile`, `addFileToZipWithMemory`, `closeZipFile`; or
/// `unzipOpenFile`, `unzipFileToMemory`, `unzipCloseFile`. Both close calls
/// forget the password.
///
/// The archive is built in memory. Writing is atomic: `closeZipFile` hands it
/// to `mw::FileUtils::writeFileAtomically`, so a process killed while saving
/// leaves the old file whole (and at most a stray temporary file of the
/// engine's one pattern). Reading is bounded: the file is read only when it
/// is a regular file of at most `kMaxArchiveBytes` (opened without blocking),
/// and an archive with more than `kMaxEntries` entries, or an entry
/// declaring more than `kMaxEntrySize` bytes, is refused before anything is
/// inflated; truncated data or a CRC mismatch is a failure.
///
/// Diagnostic lines go to standard output; the password is never printed.
class zipUtility : public mw::Ref {
public:
    /// Largest uncompressed entry that is read, in bytes.
    static constexpr std::size_t kMaxEntrySize = 16u * 1024u * 1024u;
    /// Most entries an archive may declare to be read at all.
    static constexpr unsigned long kMaxEntries = 64;
    /// Largest archive file that is read, in bytes: room for one entry of
    /// `kMaxEntrySize` that deflate could not shrink, and the zip records.
    static constexpr std::size_t kMaxArchiveBytes = kMaxEntrySize + kMaxEntrySize / 16 + 64u * 1024u;

    zipUtility();

    /// Starts a new archive that will replace the file at path. A non-null
    /// password replaces the stored one (empty = no encryption). False when
    /// no file can be created beside path (missing directory, no permission).
    bool createZipFile(const std::string& path, const char* password);

    /// Adds one entry named entryName holding length bytes at data: deflate
    /// level 9, the local time as its time stamp, no extra fields or comment,
    /// encrypted when the stored password is not empty. False at once when no
    /// archive is being written; after a failure `closeZipFile` keeps the old file.
    bool addFileToZipWithMemory(const void* data, std::size_t length, const std::string& entryName);

    /// Clears the password, finishes the archive and, when every entry was
    /// added, replaces the target with it atomically (mw::AtomicFile::commit,
    /// whose folderSync says who flushes the folder). False when nothing was
    /// being written or the archive could not be completed (the target is
    /// then left as it was).
    bool closeZipFile(mw::AtomicFile::FolderSync folderSync = mw::AtomicFile::FolderSync::Now);

    /// Reads the archive at path (bounded, see above) and opens it; a non-null
    /// password replaces the stored one. Prints the entry count. False when
    /// the file is missing, no regular file, too large, or not a zip archive.
    bool unzipOpenFile(const std::string& path, const char* password);
    /// The same over an archive already read into memory (taken over).
    bool unzipOpenData(std::vector<std::uint8_t> archive, const char* password);

    /// Reads the archive's entries in order into out (replaced by each entry,
    /// so it ends holding the last one). False, with a line on standard output,
    /// when there is no entry, an entry cannot be opened or fully read, its CRC
    /// does not match, or the archive breaks the limits above; out is then empty.
    bool unzipFileToMemory(std::vector<std::uint8_t>& out);

    /// Clears the password and closes the archive being read. True when there
    /// was none or closing succeeded.
    bool unzipCloseFile();

    /// How minizip sees an archive held in memory (used by this class only).
    struct MemoryStream {
        std::vector<std::uint8_t>* bytes = nullptr;
        std::size_t position = 0;
    };

protected:
    /// An unfinished write is discarded: nothing is written.
    ~zipUtility() override;

private:
    bool deflateEntry(const std::uint8_t* data, std::size_t length, unsigned long crc,
                      std::vector<std::uint8_t>& stored) const;
    bool readCurrentEntry(std::vector<std::uint8_t>& out);
    bool inflateEntry(const unz_file_info64_s& info, bool encrypted, bool stored, std::vector<std::uint8_t>& out);

    void* writer_ = nullptr;
    void* reader_ = nullptr;
    std::string password_;
    std::vector<std::uint8_t> bytes_; ///< the archive being written or read
    MemoryStream stream_;             ///< minizip's view of bytes_
    mw::AtomicFile file_;             ///< the file being replaced
    bool entryFailed_ = false;
};
