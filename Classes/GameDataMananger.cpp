/*
 * Keeps key-value game data in memory and in a family of save files named by app version and a
 * running index. Construction clears leftover temporary files, then openDataFile lists, sorts and
 * chooses a current file and three backups, and loads the first one that opens. After that
 * dataOperate_ holds the values: getters read from it, and a setter whose value is accepted saves
 * the files at once. loadedFileName_ and dataFile_ decide which files a save writes, so
 * openDataFile must run before the first save, as the constructor ensures.
 */
#include "GameDataMananger.h"

#include "GameApp.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Serves two purposes: familyName starts file names with it, and findAllFiles accepts a name that
// contains it at any position.
constexpr const char* kFamilyMark = "GameData";

// directory + "/" + name, without doubling a slash the directory already ends with.
std::string joinPath(const std::string& directory, const std::string& name)
{
    // The empty test must come first, because back() on an empty string is undefined.
    return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}
// What zipUtility names its temporary files: "." + save name + ".tmp" + suffix.
constexpr const char* kTemporaryPrefix = ".GameData";
constexpr const char* kTemporaryMark = ".tmp";

// Splits at every separator and keeps empty parts: "1_2_0" gives 1, 2 and 0, while "1..2" split at
// dots has an empty middle part. Text without a separator comes back as one part, so the result is
// never empty and callers may read parts[0].
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The leading decimal number of text; 0 when there is none.
long long leadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Cuts the last four characters, the length of ".xml", without checking what they are: "3.xml"
// gives "3". A name of four characters or fewer gives an empty string, which leadingNumber then
// reads as 0.
std::string withoutExtension(const std::string& name)
{
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// The inverse of splitStringWithStr for a three-part tag: "1_2_0" and 3 give
// "GameData_1_2_0_3.xml".
std::string familyName(const std::string& versionTag, long long index)
{
    return std::string(kFamilyMark) + "_" + versionTag + "_" + std::to_string(index) + ".xml";
}

} // namespace

GameDataMananger* GameDataMananger::sharedGameDataMananger()
{
    // A function-local static: built once even with two first callers, released at exit.
    static const mw::RefPtr<GameDataMananger> instance = [] {
        // Reading the app ID and version here means that the GameApp should exist before the first
        // call. The conditionals below still supply fallback values when app is null.
        GameApp* app = GameApp::sharedGameApp();
        MW_ASSERT(app, "GameDataMananger needs the GameApp for the app ID and version");
        const std::string appID = app ? app->getAppID() : std::string(MARBLEWICK_APP_ID);
        const std::string version = app ? app->getCurrentAppVersion() : std::string("1.0");
        return mw::RefPtr<GameDataMananger>::adopt(
            new GameDataMananger(mw::FileUtils::getInstance()->getWritablePath(), appID, version));
    }();
    // The static keeps its own reference, so callers get a plain pointer and do not take over
    // ownership.
    return instance.get();
}

mw::RefPtr<GameDataMananger> GameDataMananger::createWithDirectory(const std::string& directory,
                                                                   const std::string& appID,
                                                                   const std::string& appVersion)
{
    return mw::RefPtr<GameDataMananger>::adopt(new GameDataMananger(directory, appID, appVersion));
}

GameDataMananger::GameDataMananger(const std::string& directory, const std::string& appID,
                                   const std::string& appVersion)
    : dataOperate_(mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate())),
      writablePath_(directory),
      appID_(appID),
      appVersion_(appVersion)
{
    // Temporaries go first, then the data is opened; from here on loadedFileName_ names a member
    // of dataFile_, which saveDataFile relies on.
    removeStaleTemporaries();
    openDataFile();
}

GameDataMananger::~GameDataMananger()
{
    // A last save while dataOperate_ still exists, since members are destroyed only after this
    // body has run.
    saveDataFile();
}

std::string GameDataMananger::pathFor(const std::string& name) const
{
    return joinPath(writablePath_, name);
}

void GameDataMananger::removeStaleTemporaries()
{
    // Left behind only by a process killed in the middle of a save.
    DIR* dir = ::opendir(writablePath_.c_str());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // rfind with position 0 tests only the start of the name, so this is a prefix check. Both
        // marks are required, which leaves other hidden files in the directory alone.
        if (name.rfind(kTemporaryPrefix, 0) == 0 && name.find(kTemporaryMark) != std::string::npos) {
            std::remove(pathFor(name).c_str());
        }
    }
    ::closedir(dir);
}

int GameDataMananger::getIntegerForKey(const std::string& key, int defaultValue) const
{
    return dataOperate_->getIntegerForKey(key, defaultValue);
}

double GameDataMananger::getDoubleForKey(const std::string& key, double defaultValue) const
{
    return dataOperate_->getDoubleForKey(key, defaultValue);
}

float GameDataMananger::getFloatForKey(const std::string& key, float defaultValue) const
{
    return dataOperate_->getFloatForKey(key, defaultValue);
}

bool GameDataMananger::getBoolForKey(const std::string& key, bool defaultValue) const
{
    return dataOperate_->getBoolForKey(key, defaultValue);
}

std::string GameDataMananger::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    return dataOperate_->getStringForKey(key, defaultValue);
}

// The && makes the order matter: the value goes into dataOperate_ first, and the files are written
// only if it was accepted. The other setters work the same way, so a series of changes costs one
// round of file writes per change.
bool GameDataMananger::setIntegerForKey(const std::string& key, int value)
{
    return dataOperate_->setIntegerForKey(key, value) && saveDataFile();
}

bool GameDataMananger::setDoubleForKey(const std::string& key, double value)
{
    return dataOperate_->setDoubleForKey(key, value) && saveDataFile();
}

bool GameDataMananger::setFloatForKey(const std::string& key, float value)
{
    return dataOperate_->setFloatForKey(key, value) && saveDataFile();
}

bool GameDataMananger::setBoolForKey(const std::string& key, bool value)
{
    return dataOperate_->setBoolForKey(key, value) && saveDataFile();
}

bool GameDataMananger::setStringForKey(const std::string& key, const std::string& value)
{
    return dataOperate_->setStringForKey(key, value) && saveDataFile();
}

// Tries the four chosen files from newest to oldest and stops at the first that opens.
// loadedFileName_ is set before each attempt, so on success it already names the right file.
bool GameDataMananger::openDataFile()
{
    createDataFile(dataFile_, writablePath_);
    for (const std::string* name : {&dataFile_.current, &dataFile_.backup1, &dataFile_.backup2, &dataFile_.backup3}) {
        loadedFileName_ = *name;
        if (dataOperate_->openFileWithAppID(pathFor(*name), appID_, false)) {
            return true;
        }
        // A file that did not open is removed so that a later save can replace it: writeIfMissing
        // skips names that exist and would otherwise leave the unreadable file in place.
        std::remove(pathFor(*name).c_str());
    }
    // None of the four opened. Pointing loadedFileName_ back at the current file sends the next
    // save through the first branch of saveDataFile, and this is the one open call that passes
    // true.
    loadedFileName_ = dataFile_.current;
    return dataOperate_->openFileWithAppID(pathFor(dataFile_.current), appID_, true);
}

// Rebuilds dataFileList_ from the directory, fills record with the four chosen names and deletes
// what is left over. The list must be sorted before the choice, since chooseDataFile takes its
// first entries as the newest.
int GameDataMananger::createDataFile(_datafile& record, const std::string& directory)
{
    dataFileList_.clear();
    if (directory.empty()) {
        MW_ASSERT(false, "Data dir is not exists");
    } else {
        findAllFiles(directory);
    }
    sortFileNames(dataFileList_);
    for (const std::string& name : dataFileList_) {
        MW_LOGD("%s", name.c_str());
    }
    record = chooseDataFile(dataFileList_, getCurAppVersion());
    // Positions 0 to 3 are the chosen files, so deletion starts at 4. chooseDataFile may have put
    // a new name in front, which counts too: with four older files on disk, the oldest moves to
    // position 4 and is removed.
    for (std::size_t i = 4; i < dataFileList_.size(); ++i) {
        const std::string path = joinPath(directory, dataFileList_[i]);
        if (isFileExist(path)) {
            std::remove(path.c_str());
        }
    }
    return 0;
}

bool GameDataMananger::saveDataFile()
{
    // Every write replaces its file atomically, so "replace" needs no delete first.
    const _datafile& f = dataFile_;
    // The normal case moves the family on by one index. With 4, 3, 1 and 0 on disk and 4 loaded,
    // the save writes 4 and 5, removes 3 and keeps 1 and 0; the next start then loads 5. dataFile_
    // is not changed here, so further saves in the same run write 4 and 5 again.
    if (loadedFileName_ == f.current) {
        std::string tag;
        std::string index;
        splitStringWithStr(f.current, tag, index);
        write(f.current);
        write(familyName(tag, leadingNumber(index) + 1));
        // Removed only after the two newer files have been written, so that the family stays at
        // four names.
        removeIfExists(f.backup1);
        writeIfMissing(f.backup2);
        writeIfMissing(f.backup3);
    } else if (loadedFileName_ == f.backup1) {
        // The current file was absent or did not open, so the data came from the first backup.
        // Both are written under their existing names and no new index is started. This is also
        // the path after an app update, when the current name is new and not yet on disk.
        write(f.backup1);
        write(f.current);
        writeIfMissing(f.backup2);
        writeIfMissing(f.backup3);
    } else if (loadedFileName_ == f.backup2) {
        // The two newer files failed to open and were removed, so they are recreated from the
        // loaded data. The loaded backup2 is left as it was on disk.
        write(f.current);
        write(f.backup1);
        writeIfMissing(f.backup3);
    } else if (loadedFileName_ == f.backup3) {
        // As above, one step older: backup3 supplied the data and is not rewritten, while backup2
        // is filled in because openDataFile removed it.
        write(f.current);
        write(f.backup1);
        writeIfMissing(f.backup2);
    }
    return true;
}

void GameDataMananger::write(const std::string& name)
{
    dataOperate_->saveFileTo(pathFor(name));
}

// Leaves an existing backup with its older contents, so the older backups do not follow every
// change.
void GameDataMananger::writeIfMissing(const std::string& name)
{
    if (!isFileExist(pathFor(name))) {
        write(name);
    }
}

void GameDataMananger::removeIfExists(const std::string& name)
{
    if (isFileExist(pathFor(name))) {
        std::remove(pathFor(name).c_str());
    }
}

int GameDataMananger::findAllFiles(const std::string& directory)
{
    return findAllFiles(directory, dataFileList_);
}

// Walks the directory and its subdirectories, appending to found without clearing it. Returns -1
// when a directory cannot be opened; a failure further down also ends the scan of its parents, but
// names collected so far stay in found.
int GameDataMananger::findAllFiles(const std::string& directory, std::vector<std::string>& found)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        return -1;
    }
    int result = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Skipping names that start with a dot is what ends the recursion, since "." and ".."
        // would lead back into the same tree. It also keeps temporary save files out of the list.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string path = joinPath(directory, name);
        if (isDirectory(path)) {
            if (findAllFiles(path, found) == -1) {
                result = -1;
                break;
            }
            continue;
        }
        std::printf("%s/%s\n", directory.c_str(), name.c_str());
        if (name.find(kFamilyMark) != std::string::npos) {
            found.push_back(name);
        }
    }
    ::closedir(dir);
    return result;
}

// Takes a file name apart into version tag and index. "GameData_1_2_0_3.xml" has its underscores
// at 8, 10, 12 and 14, so the tag is the text between the first and the fourth, "1_2_0", and the
// index is "3". The scan stops at four underscores; any later ones end up in the index text.
void GameDataMananger::splitStringWithStr(const std::string& name, std::string& versionTag, std::string& indexText)
{
    std::vector<std::size_t> underscores;
    for (std::size_t i = 0; i < name.size() && underscores.size() < 4; ++i) {
        if (name[i] == '_') {
            underscores.push_back(i);
        }
    }
    if (underscores.size() == 4) {
        versionTag = name.substr(underscores[0] + 1, underscores[3] - underscores[0] - 1);
        indexText = withoutExtension(name.substr(underscores[3] + 1));
    } else if (!underscores.empty()) {
        // With one to three underscores the index text starts at the beginning of the name, so a
        // name such as "GameData_2.xml" yields index 0 from leadingNumber and is ordered by its
        // tag "2.xml".
        versionTag = name.substr(underscores[0] + 1);
        indexText = withoutExtension(name);
    } else {
        versionTag = name;
        indexText = withoutExtension(name);
    }
}

// Compares part by part as numbers, so "1_10_0" is newer than "1_9_0", which a text comparison
// would reverse. Only the parts that both tags have are compared: "1_2" and "1_2_5" count as
// equal.
int GameDataMananger::compareFileVersion(const std::string& a, const std::string& b)
{
    const std::vector<std::string> left = splitAt(a, '_');
    const std::vector<std::string> right = splitAt(b, '_');
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        const long long l = leadingNumber(left[i]);
        const long long r = leadingNumber(right[i]);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

int GameDataMananger::compareFileName(const std::string& a, const std::string& b)
{
    std::string tagA;
    std::string indexA;
    std::string tagB;
    std::string indexB;
    splitStringWithStr(a, tagA, indexA);
    splitStringWithStr(b, tagB, indexB);
    // The index matters only within one version: "1_3_0" with index 0 is newer than "1_2_0" with
    // index 9.
    if (tagA != tagB) {
        return compareFileVersion(tagA, tagB);
    }
    const long long l = leadingNumber(indexA);
    const long long r = leadingNumber(indexB);
    return l > r ? 1 : (l == r ? 0 : -1);
}

// Sorts newest first, swapping only when the left name is older, so equal names keep their order.
// For tags and indexes 1_2_0_3, 1_10_0_0, 1_2_0_4 the first pass swaps twice and gives 1_10_0_0,
// 1_2_0_4, 1_2_0_3; the second pass swaps nothing, so end becomes 0 and the loop stops.
void GameDataMananger::sortFileNames(std::vector<std::string>& names)
{
    // Bubble sort: safe with this comparison, which is not a strict weak order
    // across odd names; each pass stops where the previous one last swapped.
    std::size_t end = names.size();
    while (end > 1) {
        std::size_t lastSwap = 0;
        for (std::size_t i = 1; i < end; ++i) {
            if (compareFileName(names[i - 1], names[i]) == -1) {
                std::swap(names[i - 1], names[i]);
                lastSwap = i;
            }
        }
        end = lastSwap;
    }
}

// Picks current and three backups from names sorted newest first. An empty list gives indexes 3,
// 2, 1 and 0 of the running version. The names returned need not exist on disk.
GameDataMananger::_datafile GameDataMananger::chooseDataFile(std::vector<std::string>& sortedNames,
                                                             const std::string& versionTag)
{
    if (sortedNames.empty()) {
        return {familyName(versionTag, 3), familyName(versionTag, 2), familyName(versionTag, 1),
                familyName(versionTag, 0)};
    }
    std::string newestTag;
    std::string newestIndex;
    splitStringWithStr(sortedNames.front(), newestTag, newestIndex);
    // After an update from 1.2.0 to 1.3.0 the newest file still has the tag 1_2_0, so
    // GameData_1_3_0_0.xml goes to the front as the current file and the old newest becomes
    // backup1, from which the data is loaded. The insertion changes the caller's list.
    if (compareFileVersion(newestTag, versionTag) == -1) {
        sortedNames.insert(sortedNames.begin(), familyName(versionTag, 0));
    }
    const auto nameAt = [&](std::size_t i, long long fallbackIndex) {
        return i < sortedNames.size() ? sortedNames[i] : familyName(versionTag, fallbackIndex);
    };
    return {sortedNames[0], nameAt(1, 2), nameAt(2, 1), nameAt(3, 0)};
}

// Makes the same choice as openDataFile but works on a local list and deletes nothing itself. The
// data goes into the caller's object, which must not be null; sortedNames may be. An empty result
// means that none of the four files opened.
std::string GameDataMananger::peekLoadableFile(const std::string& directory, const std::string& appID,
                                               const std::string& appVersion, GameDataOperate* into,
                                               std::vector<std::string>* sortedNames)
{
    std::vector<std::string> names;
    findAllFiles(directory, names);
    sortFileNames(names);
    if (sortedNames) {
        *sortedNames = names;
    }
    // Comes after the copy to sortedNames, because it may insert a name that is not on disk.
    const _datafile files = chooseDataFile(names, versionTagFor(appVersion));
    for (const std::string* name : {&files.current, &files.backup1, &files.backup2, &files.backup3}) {
        if (into->openFileWithAppID(joinPath(directory, *name), appID, false)) {
            return *name;
        }
    }
    return {};
}

std::string GameDataMananger::versionTagFor(const std::string& appVersion)
{
    const std::vector<std::string> parts = splitAt(appVersion, '.');
    if (parts.size() == 1) {
        return appVersion + "_0_0";
    }
    if (parts.size() == 2) {
        return parts[0] + "_" + parts[1] + "_0";
    }
    return parts[0] + "_" + parts[1] + "_" + parts[2];
}

std::string GameDataMananger::getCurAppVersion() const
{
    return versionTagFor(appVersion_);
}

bool GameDataMananger::isFileExist(const std::string& path)
{
    return GameDataOperate::isFileExist(path);
}

bool GameDataMananger::isDirectory(const std::string& path)
{
    // lstat does not follow symbolic links, so a link to a directory counts as a file and
    // findAllFiles cannot be led round in a circle. A path that cannot be examined counts as no
    // directory.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
