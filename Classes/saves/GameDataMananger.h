#pragma once

#include "saves/GameDataOperate.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <array>
#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {
class DirectoryLock;
}

/// Owns the game's one persistent key-value document and the rotating family
/// of save files it is loaded from and written to.
///
/// Save files live directly in the writable directory (subfolders are not
/// looked into). The family's names are "GameData_<tag>_<index>.xml", where
/// the tag is the application version's first three components joined by "_"
/// (1.0 gives 1_0_0), every component and the index are decimal numbers below
/// `kNameNumberLimit` written without leading zeros, and a larger index is a
/// newer copy. Every save file is a protected archive (zipUtility) holding the
/// XML document (GameDataOperate).
///
/// At start the family is sorted newest first and the four newest names are
/// chosen (a first start under a new version puts a new name in front); which
/// copy loads and which copies are deleted is decided by SaveStartPlan: copies
/// read and found damaged (a regular file larger than any save counts as
/// damaged) go, and a copy that loads goes only when a newer one has loaded;
/// when none of the four loads, the older copies are tried newest first. What
/// cannot be read at all (permissions; a folder, FIFO, link or device at the
/// name, never opened in a way that could wait) is left alone and skipped.
/// Then the stale temporary files a killed save left in the folder
/// (mw::FileUtils' one pattern for a family name, and only those) are
/// removed. Other regular files whose name contains "GameData" are read only
/// when no family copy loads, and are never written or deleted. Every set
/// saves at once, rewriting two to four copies; `saveDataFile` explains which.
///
/// One writer per directory: the caller keeps the directory locked
/// (mw::DirectoryLock) while a manager lives and gives the manager that lock
/// (`FolderGuard`). A manager whose lock was not taken, whose folder cannot be
/// listed, or whose folder is no longer the one locked (renamed and replaced)
/// saves nothing from then on: it says so once in the log, deletes nothing and
/// its setters answer false, while the game plays on with the values in memory.
///
/// The game reaches its instance through `sharedGameDataMananger`, built from
/// what the app gave `setSharedMaker`; tools and tests may build their own
/// over any directory with `createWithDirectory`, as many as they like.
class GameDataMananger : public mw::Ref {
public:
    /// Version components and indexes of family names stay below this, so the
    /// next index is always representable.
    static constexpr long long kNameNumberLimit = 1LL << 62;

    /// The four save file names of one run, newest first.
    struct _datafile {
        std::string current; ///< loaded first, saved to
        std::string backup1;
        std::string backup2;
        std::string backup3;
    };

    /// Builds the shared instance when it is first needed; the app that wires
    /// the game gives one with the save folder, app ID and version.
    using Maker = std::function<mw::RefPtr<GameDataMananger>()>;

    /// The process-wide instance, built by the maker given to `setSharedMaker`
    /// on the first call (which loads the save files); it lives until the next
    /// `setSharedMaker`. Without a maker it asserts and uses the writable
    /// directory, the build's app ID and version "1.0". Not retained for the caller.
    static GameDataMananger* sharedGameDataMananger();

    /// Replaces the maker of the shared instance and lets go of the instance
    /// built so far (its release saves once more when its last save failed);
    /// an empty maker leaves no source. Called by the app when it is made and
    /// destroyed, and by tests that want a fresh manager.
    static void setSharedMaker(Maker maker);

    /// Lists a folder's names ("." and ".." left out) as
    /// mw::FileUtils::listDirectory does; false when it cannot be listed.
    using Lister = std::function<bool(const std::string& directory, std::vector<std::string>& names)>;

    /// What keeps a manager's folder its own.
    struct FolderGuard {
        /// The lock its caller took, or tried to take, on the folder; the
        /// manager keeps a share and saves only while the lock is held on the
        /// folder at its path. Null: no lock is taken (the folder is the
        /// application's own, or a test's).
        std::shared_ptr<const mw::DirectoryLock> lock;
        /// How the folder is listed; empty: mw::FileUtils::listDirectory.
        Lister list;
    };

    /// A manager over directory with the given archive password and
    /// application version text, guarded by guard; loads the save files at
    /// once. The caller owns the returned reference.
    static mw::RefPtr<GameDataMananger> createWithDirectory(const std::string& directory, const std::string& appID,
                                                            const std::string& appVersion, FolderGuard guard = {});

    /// A manager whose document lives only in memory: it starts empty, reads
    /// and writes no file, and every set counts as saved (tools and tests that
    /// must leave no save behind). The caller owns the returned reference.
    static mw::RefPtr<GameDataMananger> createInMemory();

    /// Readers: forward to the document (see GameDataOperate).
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    double getDoubleForKey(const std::string& key, double defaultValue) const;
    float getFloatForKey(const std::string& key, float defaultValue) const;
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

    /// Setters: set the value in the document, then `saveDataFile`. False
    /// when the document refuses the key or the value (nothing is written), or
    /// when the save kept the value in fewer than two copies (also when this
    /// manager saves nothing any more).
    bool setIntegerForKey(const std::string& key, int value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setFloatForKey(const std::string& key, float value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setStringForKey(const std::string& key, const std::string& value);

    /// The save files found in one directory.
    struct SaveFiles {
        std::vector<std::string> family;  ///< readable regular files with family names, newest first
        std::vector<std::string> others;  ///< other regular files whose name contains "GameData", newest first
        std::vector<std::string> blocked; ///< family names held by what cannot be read (left alone)
    };

    /// Chooses the four names and loads the document as SaveStartPlan
    /// decides, deleting the family copies it names (unless this manager saves
    /// nothing); when nothing loads, starts an empty document to be saved as
    /// `current`. False only when no document could be made.
    bool openDataFile();

    /// Writes the document to the save files, by which name it was loaded from:
    /// - `current` (or a file outside the family): current, then the next free
    ///   family name after current, and only when both were written deletes
    ///   backup1; writes backup2 and backup3 only where nothing is;
    /// - `backup1`: backup1, then current, backup2 and backup3 only where nothing is;
    /// - `backup2`: current, backup1, backup3 only where nothing is;
    /// - `backup3`: current, backup1, backup2 only where nothing is.
    /// Each file is replaced atomically; a name held by a folder or an
    /// unreadable file is never written; a failed write is logged. When no next
    /// name is left below the limit, backup1 is rewritten in its place. True
    /// when at least two copies were written. First, while a lock guards the
    /// folder, checks that it still holds the folder at its path; when not,
    /// stops saving (see the class comment). An in-memory manager writes
    /// nothing and answers true.
    bool saveDataFile();

    /// The save files directly in directory (names starting with "." skipped),
    /// printing each file visited; opened, when given, tells whether the
    /// directory could be listed, with list (empty: mw::FileUtils::listDirectory).
    static SaveFiles scanDirectory(const std::string& directory, bool* opened = nullptr, const Lister& list = {});

    /// True when name is a family name; then versionTag and index hold its parts.
    static bool parseFamilyName(const std::string& name, std::string& versionTag, long long& index);

    /// directory + "/" + name, without doubling a slash directory ends with.
    static std::string pathIn(const std::string& directory, const std::string& name);

    /// The family name of versionTag and index.
    static std::string familyName(const std::string& versionTag, long long index);

    /// Splits a save file name into its version tag and index text:
    /// GameData_1_0_0_12.xml gives 1_0_0 and 12. Odd names still split.
    static void splitStringWithStr(const std::string& name, std::string& versionTag, std::string& indexText);

    /// Compares version tags component by component as integers: -1, 0 or 1;
    /// 0 once either runs out of components.
    static int compareFileVersion(const std::string& a, const std::string& b);

    /// What save file names are ordered by: the version tag's components and
    /// the index, each its leading decimal number (0 when it has none), as
    /// `splitStringWithStr` splits the name; a tag's missing components count 0.
    struct NameKey {
        std::array<long long, 3> version;
        long long index;
        /// Version first, then index; a greater key is newer. Spelt out:
        /// std::array has no <=> in every library the game is built with
        /// (Emscripten's libc++ 14).
        std::strong_ordering operator<=>(const NameKey& other) const
        {
            for (std::size_t i = 0; i < version.size(); ++i) {
                if (const std::strong_ordering order = version[i] <=> other.version[i]; order != 0) {
                    return order;
                }
            }
            return index <=> other.index;
        }
        bool operator==(const NameKey& other) const = default;
    };
    static NameKey nameKeyOf(const std::string& name);

    /// Orders save file names by their keys, version before index: 1 when a
    /// is newer, 0 when the keys are equal, or -1. A strict weak order over
    /// any names: 1_10_0 is newer than 1_9_0, index 10 newer than 9, and
    /// GameData.bak older than every family name of a version from 0.0.1 on.
    static int compareFileName(const std::string& a, const std::string& b);

    /// Sorts names newest first by `compareFileName`, keeping names of equal
    /// keys in their order: O(n log n), each key parsed once.
    static void sortFileNames(std::vector<std::string>& names);

    /// The four names for a sorted list of found names under versionTag; puts
    /// "GameData_<versionTag>_0.xml" in front of sortedNames when the newest
    /// found file has an older version.
    static _datafile chooseDataFile(std::vector<std::string>& sortedNames, const std::string& versionTag);

    /// What a start over directory would load, found by the same rules
    /// (SaveStartPlan) without changing any file: the name of the save file
    /// that would load, with its document loaded into `into`, or "" when none
    /// would (a start would begin empty). found, when given, receives the save
    /// files found.
    /// Call `into->discard()` when done, or its release writes the document back.
    static std::string peekLoadableFile(const std::string& directory, const std::string& appID,
                                        const std::string& appVersion, GameDataOperate* into,
                                        SaveFiles* found = nullptr);

    /// The version tag of an application version text: 2 gives 2_0_0, 1.0
    /// gives 1_0_0, 1.2.3.4 gives 1_2_3.
    static std::string versionTagFor(const std::string& appVersion);

    /// This manager's version tag.
    std::string getCurAppVersion() const;

    static bool isFileExist(const std::string& path);
    /// True when path is a directory itself (symbolic links not followed).
    static bool isDirectory(const std::string& path);

    /// False once this manager saves nothing (see the class comment).
    bool isSaving() const { return saving_; }

    const _datafile& getDataFile() const { return dataFile_; }
    const std::string& getLoadedFileName() const { return loadedFileName_; }
    GameDataOperate* getDataOperate() const { return dataOperate_.get(); }

protected:
    /// Saves once more when the last save failed or none ran.
    ~GameDataMananger() override;

private:
    GameDataMananger(const std::string& directory, const std::string& appID, const std::string& appVersion,
                     FolderGuard guard);
    /// The in-memory manager (`createInMemory`).
    GameDataMananger();

    std::string pathFor(const std::string& name) const;
    bool write(const std::string& name);
    bool writeIfMissing(const std::string& name);
    void removeIfExists(const std::string& name);
    std::string nextFreeName(const std::string& name) const;
    void removeStaleTemporaries();
    /// Saves nothing from now on, logging why the first time.
    void stopSaving(const std::string& reason);

    mw::RefPtr<GameDataOperate> dataOperate_;
    std::string loadedFileName_;
    _datafile dataFile_;
    std::string writablePath_;
    std::string appID_;
    std::string appVersion_;
    FolderGuard guard_;
    bool saved_ = false; ///< the last save kept the document in two copies
    bool inMemory_ = false; ///< no folder: nothing is read or written
    bool saving_ = true;    ///< false once the folder is not safely this manager's
};
