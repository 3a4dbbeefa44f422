#include "saves/GameDataMananger.h"

#include "saves/SaveStartPlan.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/runtime/DirectoryLock.h"
#include "engine/runtime/FileUtils.h"

#include <algorithm>
#include <compare>
#include <cerrno>
#include <mutex>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kFamilyMark = "GameData";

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

std::string withoutExtension(const std::string& name)
{
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// A decimal number without sign or leading zeros, below the limit.
bool parseNameNumber(const std::string& text, long long& value)
{
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0') ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (parsed >= static_cast<unsigned long long>(GameDataMananger::kNameNumberLimit)) {
        return false;
    }
    value = static_cast<long long>(parsed);
    return true;
}

enum class Entry { None, ReadableFile, UnreadableFile, NotAFile };

// What stands at path: nothing, a regular file that can be opened for reading,
// a regular file that cannot, or anything else (folder, link, FIFO, device).
Entry entryAt(const std::string& path)
{
    using Kind = mw::FileUtils::FileKind;
    const mw::FileUtils::FileStatus status = mw::FileUtils::statusOf(path);
    if (status.kind == Kind::Missing) {
        return Entry::None;
    }
    if (status.kind != Kind::Regular) {
        return Entry::NotAFile;
    }
    return status.readable ? Entry::ReadableFile : Entry::UnreadableFile;
}

} // namespace

namespace {

// The shared instance and what builds it; the main thread and the tools' own
// threads may ask for it, so both sit behind one lock.
struct SharedManager {
    std::mutex lock;
    GameDataMananger::Maker maker;
    mw::RefPtr<GameDataMananger> instance;
};

SharedManager& sharedManager()
{
    static SharedManager shared;
    return shared;
}

} // namespace

GameDataMananger* GameDataMananger::sharedGameDataMananger()
{
    SharedManager& shared = sharedManager();
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (!shared.instance) {
        MW_ASSERT(shared.maker, "GameDataMananger has no save folder: the app sets one with setSharedMaker");
        shared.instance = shared.maker ? shared.maker()
                                       : createWithDirectory(mw::FileUtils::getInstance()->getWritablePath(),
                                                             MARBLEWICK_APP_ID, "1.0");
    }
    return shared.instance.get();
}

void GameDataMananger::setSharedMaker(Maker maker)
{
    mw::RefPtr<GameDataMananger> previous;
    {
        SharedManager& shared = sharedManager();
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.maker = std::move(maker);
        previous = std::move(shared.instance);
    }
    // Released outside the lock: its last save may take a while.
}

mw::RefPtr<GameDataMananger> GameDataMananger::createWithDirectory(const std::string& directory,
                                                                   const std::string& appID,
                                                                   const std::string& appVersion, FolderGuard guard)
{
    return mw::RefPtr<GameDataMananger>::adopt(new GameDataMananger(directory, appID, appVersion, std::move(guard)));
}

GameDataMananger::GameDataMananger(const std::string& directory, const std::string& appID,
                                   const std::string& appVersion, FolderGuard guard)
    : dataOperate_(mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate())),
      writablePath_(directory),
      appID_(appID),
      appVersion_(appVersion),
      guard_(std::move(guard))
{
    // Without the lock another program may be writing here: read, never write.
    if (guard_.lock && !guard_.lock->isLocked()) {
        stopSaving("the folder could not be locked (" + guard_.lock->error() + ")");
    }
    openDataFile();
    if (saving_) {
        removeStaleTemporaries();
    }
}

mw::RefPtr<GameDataMananger> GameDataMananger::createInMemory()
{
    return mw::RefPtr<GameDataMananger>::adopt(new GameDataMananger());
}

GameDataMananger::GameDataMananger()
    : dataOperate_(mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate())), saved_(true), inMemory_(true)
{
    dataOperate_->createDefaultXMLDoc();
}

GameDataMananger::~GameDataMananger()
{
    // Every set saves at once, so only a document whose last save failed (or
    // that was never saved) is written again; the document's own final flush
    // would only repeat that, possibly to a name the save refused.
    if (!saved_) {
        saveDataFile();
    }
    dataOperate_->discard();
}

std::string GameDataMananger::pathIn(const std::string& directory, const std::string& name)
{
    return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string GameDataMananger::pathFor(const std::string& name) const
{
    return pathIn(writablePath_, name);
}

void GameDataMananger::removeStaleTemporaries()
{
    // Left behind only by a process killed in the middle of a save; the
    // temporaries of other names are not the saves' to remove.
    mw::FileUtils::removeStaleTemporaries(writablePath_, [](const std::string& name) {
        std::string versionTag;
        long long index = 0;
        return parseFamilyName(name, versionTag, index);
    });
}

void GameDataMananger::stopSaving(const std::string& reason)
{
    if (saving_) {
        MW_LOGE("saves in %s are off: %s; the game plays on without saving", writablePath_.c_str(), reason.c_str());
    }
    saving_ = false;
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

bool GameDataMananger::openDataFile()
{
    if (writablePath_.empty()) {
        MW_ASSERT(false, "Data dir is not exists");
    }
    const SaveStartPlan plan = SaveStartPlan::make(writablePath_, appID_, appVersion_, dataOperate_.get(), guard_.list);
    dataFile_ = plan.record;
    for (const std::string& name : plan.files.family) {
        MW_LOGD("%s", name.c_str());
    }
    // A folder that cannot be listed may hold saves this start cannot see; a
    // save would write over them.
    if (!plan.listed) {
        stopSaving("the folder cannot be listed");
    }
    if (saving_) {
        for (const std::string& name : plan.damaged) {
            MW_LOGW("save file %s is damaged and is deleted", name.c_str());
            removeIfExists(name);
        }
        for (const std::string& name : plan.superseded) {
            removeIfExists(name);
        }
    }
    if (!plan.loaded.empty()) {
        // A document from outside the four names (an older copy, or a file
        // outside the family) is saved back as the current copy and the next.
        if (plan.loaded != dataFile_.current && plan.loaded != dataFile_.backup1 &&
            plan.loaded != dataFile_.backup2 && plan.loaded != dataFile_.backup3) {
            MW_LOGW("none of the four newest save files loads; the document comes from %s", plan.loaded.c_str());
        }
        loadedFileName_ = plan.loaded;
        return true;
    }
    loadedFileName_ = dataFile_.current;
    return dataOperate_->createDefaultXMLDoc();
}

bool GameDataMananger::saveDataFile()
{
    if (inMemory_) {
        return true;
    }
    if (saving_ && guard_.lock && !guard_.lock->stillHolds(writablePath_)) {
        // Renamed away and replaced: another game may have locked the new one.
        stopSaving("the folder is no longer the one locked at the start (renamed or replaced)");
    }
    if (!saving_) {
        saved_ = false;
        return false;
    }
    // Every write replaces its file atomically, so "replace" needs no delete first.
    const _datafile& f = dataFile_;
    int written = 0;
    if (loadedFileName_ == f.backup1) {
        written += write(f.backup1);
        written += write(f.current);
        written += writeIfMissing(f.backup2);
        written += writeIfMissing(f.backup3);
    } else if (loadedFileName_ == f.backup2) {
        written += write(f.current);
        written += write(f.backup1);
        written += writeIfMissing(f.backup3);
    } else if (loadedFileName_ == f.backup3) {
        written += write(f.current);
        written += write(f.backup1);
        written += writeIfMissing(f.backup2);
    } else {
        const bool wroteCurrent = write(f.current);
        const std::string next = nextFreeName(f.current);
        const bool wroteNext = write(next.empty() ? f.backup1 : next);
        // backup1 goes only once the new value stands in two fresh copies.
        if (wroteCurrent && wroteNext && !next.empty()) {
            removeIfExists(f.backup1);
        }
        written += wroteCurrent + wroteNext;
        written += writeIfMissing(f.backup2);
        written += writeIfMissing(f.backup3);
    }
    saved_ = written >= 2;
    if (!saved_) {
        MW_LOGE("save kept in %d copies only in %s", written, writablePath_.c_str());
    }
    return saved_;
}

std::string GameDataMananger::nextFreeName(const std::string& name) const
{
    // Steps over names held by a folder or an unreadable file; gives up after a
    // few, or at the limit, with "".
    constexpr int kTries = 64;
    std::string tag;
    long long index = 0;
    if (!parseFamilyName(name, tag, index)) {
        return {};
    }
    for (int i = 0; i < kTries && index + 1 < kNameNumberLimit; ++i) {
        const std::string next = familyName(tag, ++index);
        const Entry entry = entryAt(pathFor(next));
        if (entry == Entry::None || entry == Entry::ReadableFile) {
            return next;
        }
    }
    return {};
}

bool GameDataMananger::write(const std::string& name)
{
    const std::string path = pathFor(name);
    const Entry entry = entryAt(path);
    if (entry == Entry::NotAFile || entry == Entry::UnreadableFile) {
        MW_LOGE("save file %s not written: something that is not a readable save file holds the name", path.c_str());
        return false;
    }
    errno = 0;
    if (!dataOperate_->saveFileTo(path)) {
        MW_LOGE("save file %s could not be written: %s", path.c_str(), errno ? std::strerror(errno) : "archive error");
        return false;
    }
    return true;
}

bool GameDataMananger::writeIfMissing(const std::string& name)
{
    return entryAt(pathFor(name)) == Entry::None && write(name);
}

void GameDataMananger::removeIfExists(const std::string& name)
{
    // Only a family file is ever deleted, and only a regular one.
    std::string tag;
    long long index = 0;
    const std::string path = pathFor(name);
    if (parseFamilyName(name, tag, index) && entryAt(path) == Entry::ReadableFile) {
        mw::FileUtils::removeFile(path);
    }
}

GameDataMananger::SaveFiles GameDataMananger::scanDirectory(const std::string& directory, bool* opened,
                                                            const Lister& list)
{
    SaveFiles files;
    std::vector<std::string> names;
    const bool listed = list ? list(directory, names) : mw::FileUtils::listDirectory(directory, names);
    if (!listed) {
        names.clear();
    }
    if (opened) {
        *opened = listed;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const Entry what = entryAt(pathIn(directory, name));
        if (what != Entry::NotAFile) {
            std::printf("%s/%s\n", directory.c_str(), name.c_str());
        }
        if (name.find(kFamilyMark) == std::string::npos) {
            continue;
        }
        std::string tag;
        long long index = 0;
        if (parseFamilyName(name, tag, index)) {
            (what == Entry::ReadableFile ? files.family : files.blocked).push_back(name);
        } else if (what != Entry::NotAFile) {
            files.others.push_back(name);
        }
    }
    sortFileNames(files.family);
    sortFileNames(files.others);
    sortFileNames(files.blocked);
    return files;
}

bool GameDataMananger::parseFamilyName(const std::string& name, std::string& versionTag, long long& index)
{
    const std::string prefix = std::string(kFamilyMark) + "_";
    const std::string suffix = ".xml";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::vector<std::string> parts =
        splitAt(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), '_');
    if (parts.size() != 4) {
        return false;
    }
    long long numbers[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parseNameNumber(parts[i], numbers[i])) {
            return false;
        }
    }
    versionTag = parts[0] + "_" + parts[1] + "_" + parts[2];
    index = numbers[3];
    return true;
}

std::string GameDataMananger::familyName(const std::string& versionTag, long long index)
{
    return std::string(kFamilyMark) + "_" + versionTag + "_" + std::to_string(index) + ".xml";
}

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
        versionTag = name.substr(underscores[0] + 1);
        indexText = withoutExtension(name);
    } else {
        versionTag = name;
        indexText = withoutExtension(name);
    }
}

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

GameDataMananger::NameKey GameDataMananger::nameKeyOf(const std::string& name)
{
    std::string tag;
    std::string indexText;
    splitStringWithStr(name, tag, indexText);
    // A tag has one to three components (see splitStringWithStr); missing ones count 0.
    NameKey key{};
    const std::vector<std::string> components = splitAt(tag, '_');
    for (std::size_t i = 0; i < components.size() && i < key.version.size(); ++i) {
        key.version[i] = leadingNumber(components[i]);
    }
    key.index = leadingNumber(indexText);
    return key;
}

int GameDataMananger::compareFileName(const std::string& a, const std::string& b)
{
    const std::strong_ordering order = nameKeyOf(a) <=> nameKeyOf(b);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

void GameDataMananger::sortFileNames(std::vector<std::string>& names)
{
    // Each key is parsed once; the stable sort keeps names of equal keys in
    // the order they came in (the scan gives them by name).
    std::vector<std::pair<NameKey, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        keyed.emplace_back(nameKeyOf(name), std::move(name));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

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
    if (compareFileVersion(newestTag, versionTag) == -1) {
        sortedNames.insert(sortedNames.begin(), familyName(versionTag, 0));
    }
    const auto nameAt = [&](std::size_t i, long long fallbackIndex) {
        return i < sortedNames.size() ? sortedNames[i] : familyName(versionTag, fallbackIndex);
    };
    return {sortedNames[0], nameAt(1, 2), nameAt(2, 1), nameAt(3, 0)};
}

std::string GameDataMananger::peekLoadableFile(const std::string& directory, const std::string& appID,
                                               const std::string& appVersion, GameDataOperate* into,
                                               SaveFiles* found)
{
    SaveStartPlan plan = SaveStartPlan::make(directory, appID, appVersion, into);
    if (found) {
        *found = std::move(plan.files);
    }
    return plan.loaded;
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
    return mw::FileUtils::statusOf(path).kind == mw::FileUtils::FileKind::Directory;
}
