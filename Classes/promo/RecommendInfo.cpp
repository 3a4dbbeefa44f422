#include "promo/RecommendInfo.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/WallClock.h"


namespace {

constexpr const char* kFeedPollKey = "recommend_feed_poll";
constexpr const char* kDownloadPollKey = "recommend_download_poll";
constexpr float kPollSeconds = 0.1f;

mw::Scheduler* scheduler() { return mw::Director::getInstance()->getScheduler(); }

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

RecommendInfo* RecommendInfo::create(PromotionSettings settings)
{
    return mw::createAutoreleased<RecommendInfo>(std::move(settings));
}

std::string RecommendInfo::textOf(const mw::Dictionary* dict, const char* key)
{
    const mw::String* value = dict ? dict->valueForKey(key) : nullptr;
    return value ? value->getString() : std::string();
}

RecommendInfo::~RecommendInfo()
{
    scheduler()->unscheduleAllForTarget(this);
    // Workers use their transfer (and this object) until they end: join before letting go.
    if (feedWorker_.joinable()) {
        feedWorker_.join();
    }
    if (feedTransfer_) {
        feedTransfer_->getResultJSON();
    }
    if (downloadTransfer_) {
        downloadTransfer_->getResultDownload();
    }
}

std::string RecommendInfo::cachePath()
{
    return withSlash(mw::FileUtils::getInstance()->getWritablePath()) + kCacheFileName;
}

std::string RecommendInfo::recordPath()
{
    return withSlash(mw::FileUtils::getInstance()->getWritablePath()) + PictureRecord::kFileName;
}

void RecommendInfo::adoptOwnFiles()
{
    const std::string folder = pictureFolder();
    if (!folder.empty()) {
        FeedReader::Feed cached;
        if (PictureRecord::read(recordPath(), ownPictures_)) {
            storedPictures_ = ownPictures_;
        } else if (isExistFile(cachePath()) && FeedReader::readCache(cachePath(), folder, cached)) {
            // A build that kept no record saved the pictures its cached feed names.
            const std::vector<std::string> names = FeedReader::pictureNames(cached);
            ownPictures_.insert(names.begin(), names.end());
            storeOwnPictures();
        }
    }
    const std::string cacheFolder = withSlash(mw::FileUtils::getInstance()->getWritablePath());
    const auto isOwnPicture = [&](const std::string& name) { return ownPictures_.count(name) != 0; };
    mw::FileUtils::removeStaleTemporaries(cacheFolder, [&](const std::string& name) {
        return name == kCacheFileName || name == PictureRecord::kFileName || (folder == cacheFolder && isOwnPicture(name));
    });
    if (!folder.empty() && folder != cacheFolder) {
        mw::FileUtils::removeStaleTemporaries(folder, isOwnPicture);
    }
}

std::string RecommendInfo::pictureFolder() const
{
    return withSlash(settings_.pictureFolder);
}

void RecommendInfo::requestRecommendInfo()
{
    if (settings_.isOnline()) {
        requestJSONData(settings_.feedURL);
    }
}

void RecommendInfo::requestJSONData(const std::string& url)
{
    // A feed that has arrived but is not taken yet still counts as running.
    if (feedTransfer_ || feedWorker_.joinable() || feedBusy_.exchange(true)) {
        return;
    }
    url_ = url;
    scheduler()->schedule([this](float dt) { threadUpdate(dt); }, this, kPollSeconds, kFeedPollKey, false);
    if (isNeedUpdateJSONDataFile()) {
        // A feed served from the cache keeps the feed busy for the rest of the
        // run: there is nothing newer to fetch before it goes stale.
        const std::string path = cachePath();
        const std::string folder = pictureFolder();
        startFeedWorker(true, [path, folder](FeedReader::Feed& feed) { return FeedReader::readCache(path, folder, feed); });
        return;
    }
    fetchFeed();
}

void RecommendInfo::fetchFeed()
{
    NetTransfer* transfer =
        url_.empty() ? nullptr : NetTransfer::loadJSON(url_.c_str(), this, &RecommendInfo::JSONdataArrived);
    if (!transfer) {
        // No feed address (headless runs, tests), or no thread: nothing is fetched.
        feedBusy_.store(false);
        scheduler()->unschedule(kFeedPollKey, this);
        return;
    }
    feedTransfer_ = transfer;
}

template <typename Work>
void RecommendInfo::startFeedWorker(bool fromCache, Work work)
{
    workerFromCache_ = fromCache;
    workerOk_ = false;
    workerFeed_ = {};
    feedWorkerDone_.store(false);
    if (!feedWorker_.start([this, work] {
            workerOk_ = work(workerFeed_);
            feedWorkerDone_.store(true, std::memory_order_release);
        })) {
        MW_LOGE("RecommendInfo: the feed's worker did not start");
    }
}

bool RecommendInfo::isNeedUpdateJSONDataFile() const
{
    const std::string path = cachePath();
    const mw::FileUtils::FileStatus status = mw::FileUtils::statusOf(path);
    if (status.kind != mw::FileUtils::FileKind::Regular || status.size == 0) {
        if (status.kind != mw::FileUtils::FileKind::Missing && status.kind != mw::FileUtils::FileKind::Regular) {
            MW_LOGW("RecommendInfo: %s is no regular file; it is left alone", path.c_str());
        }
        return false;
    }
    // A copy dated in the future (a clock set back) is stale, not fresh for ever.
    const std::int64_t age = mw::WallClock::nowSeconds() - status.modifiedSeconds;
    if (age >= 0 && age <= kCacheSeconds) {
        return true;
    }
    return !mw::FileUtils::removeFile(path);
}

void RecommendInfo::threadUpdate(float)
{
    if (feedWorker_.joinable()) {
        if (!feedWorkerDone_.load(std::memory_order_acquire)) {
            return;
        }
        feedWorker_.join();
        // The tree the worker read belongs to the transfer: let go of both now.
        feedTransfer_ = nullptr;
        const FeedReader::Feed feed = std::move(workerFeed_);
        workerFeed_ = {};
        if (workerOk_) {
            takeFeed(feed);
        }
        if (workerFromCache_ && !workerOk_) {
            fetchFeed();
            return;
        }
        scheduler()->unschedule(kFeedPollKey, this);
        return;
    }
    if (isFeedBusy() || isDownloadBusy() || !feedTransfer_) {
        return;
    }
    const cJSON* tree = feedTransfer_->getResultJSON();
    if (!tree) {
        feedTransfer_ = nullptr;
        scheduler()->unschedule(kFeedPollKey, this);
        return;
    }
    const std::string path = cachePath();
    const std::string folder = pictureFolder();
    startFeedWorker(false, [tree, path, folder](FeedReader::Feed& feed) {
        feed = FeedReader::cacheAndDecode(tree, path, folder);
        return true;
    });
}

void RecommendInfo::createRecommendInfo(const cJSON* tree)
{
    if (tree) {
        takeFeed(FeedReader::decode(tree, pictureFolder()));
    }
}

void RecommendInfo::takeFeed(const FeedReader::Feed& feed)
{
    if (!feed.hasApps) {
        infoDict_ = nullptr;
        return;
    }
    removeOtherPictures(feed);
    infoDict_ = mw::Dictionary::create();
    mw::Array* list = mw::Array::create();
    for (const FeedReader::App& fields : feed.apps) {
        mw::Dictionary* app = mw::Dictionary::create();
        for (const auto& [key, text] : fields) {
            app->setObject(mw::String::create(text), key);
        }
        list->addObject(app);
    }
    infoDict_->setObject(list, "apps");
    if (delegate_) {
        MW_LOGD("JsonData finished");
        delegate_->recommendInfoRequestSucess(infoDict_.get());
    }
}

void RecommendInfo::removeOtherPictures(const FeedReader::Feed& feed)
{
    // A batch running may be writing any of the pictures: nothing is removed
    // or recorded then.
    const std::string folder = pictureFolder();
    if (folder.empty() || downloadTransfer_) {
        return;
    }
    using Kind = mw::FileUtils::FileKind;
    const std::vector<std::string> current = FeedReader::pictureNames(feed);
    const std::set<std::string> named(current.begin(), current.end());
    const auto remove = [&](const std::string& name, const char* why) {
        const bool removed = mw::FileUtils::removeFile(folder + name);
        if (removed) {
            MW_LOGI("RecommendInfo: removed %s%s, %s", folder.c_str(), name.c_str(), why);
        }
        return removed;
    };
    std::set<std::string> record;
    for (const std::string& name : ownPictures_) {
        // A recorded name where something else than a file now stands is no longer the game's.
        const Kind kind = mw::FileUtils::statusOf(folder + name).kind;
        if (named.count(name) != 0 || (kind == Kind::Regular && !remove(name, "a picture of no app in the feed"))) {
            record.insert(name);
        }
    }
    std::uint64_t total = 0;
    for (const std::string& name : current) {
        const mw::FileUtils::FileStatus status = mw::FileUtils::statusOf(folder + name);
        if (status.kind == Kind::Missing) {
            record.insert(name); // what comes here next is the game's download
        }
        if (status.kind != Kind::Regular) {
            continue;
        }
        // Someone else's file under a feed's name counts, but is never removed.
        if (total + status.size > kMaxPictureBytes && ownPictures_.count(name) != 0 &&
            remove(name, "past the pictures' total")) {
            continue;
        }
        total += status.size;
    }
    pictureBytes_.store(total);
    ownPictures_ = std::move(record);
    // A name dropped must be dropped on disk at once: a file put there later
    // is not the game's. New names only need to be stored before a download.
    if (!std::includes(ownPictures_.begin(), ownPictures_.end(), storedPictures_.begin(), storedPictures_.end())) {
        storeOwnPictures();
    }
}

void RecommendInfo::storeOwnPictures()
{
    if (ownPictures_ != storedPictures_ && PictureRecord::write(recordPath(), ownPictures_)) {
        storedPictures_ = ownPictures_;
    }
}

bool RecommendInfo::isOwnPicture(const std::string& path) const
{
    const std::string folder = pictureFolder();
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           ownPictures_.count(path.substr(folder.size())) != 0;
}

bool RecommendInfo::isExistFile(const std::string& path)
{
    MW_LOGD("%s", path.c_str());
    const mw::FileUtils::FileStatus status = mw::FileUtils::statusOf(path);
    return status.kind == mw::FileUtils::FileKind::Regular && status.size > 0;
}

float RecommendInfo::pictureScale()
{
    // A texture counts content-scale-factor pixels per point; the picture counts its own.
    return mw::Director::getInstance()->getContentScaleFactor() / kPicturePixelsPerPoint;
}

bool RecommendInfo::isAcceptablePicture(const std::vector<std::uint8_t>& bytes)
{
    mw::Image image;
    std::string error;
    if (!image.initWithData(bytes.data(), bytes.size(), &error)) {
        return false;
    }
    return image.getFormat() == mw::Image::Format::Png;
}

bool RecommendInfo::reservePictureBytes(const std::string& path, std::uint64_t size)
{
    const mw::FileUtils::FileStatus old = mw::FileUtils::statusOf(path);
    const std::uint64_t replaced = old.kind == mw::FileUtils::FileKind::Regular ? old.size : 0;
    std::uint64_t total = pictureBytes_.load();
    for (;;) {
        const std::uint64_t kept = total > replaced ? total - replaced : 0;
        if (kept + size > kMaxPictureBytes) {
            return false;
        }
        if (pictureBytes_.compare_exchange_weak(total, kept + size)) {
            return true;
        }
    }
}

bool RecommendInfo::isAppRefused(const mw::Dictionary* app) const
{
    return refusedPictures_.count(textOf(app, "iconName")) != 0 ||
           refusedPictures_.count(textOf(app, "icon346x200Name")) != 0;
}

void RecommendInfo::requestCheckRecommendInfo(mw::Dictionary* app)
{
    if (!app || !settings_.isOnline() || isAppRefused(app)) {
        return;
    }
    const std::string icon = textOf(app, "iconName");
    const std::string large = textOf(app, "icon346x200Name");
    if (isExistFile(icon) && isExistFile(large)) {
        if (delegate_) {
            delegate_->recommendInfoCheckSucess(nullptr);
        }
        return;
    }
    mw::Array* requests = mw::Array::create();
    for (const auto& [file, url] : {std::pair{icon, textOf(app, "icon")}, std::pair{large, textOf(app, "icon346x200")}}) {
        mw::Dictionary* request = mw::Dictionary::create();
        request->setObject(mw::String::create(file), "filename");
        request->setObject(mw::String::create(url), "url");
        requests->addObject(request);
    }
    downloadImagefile(requests);
}

void RecommendInfo::downloadImagefile(mw::Array* requests)
{
    NetTransfer::DownloadList list;
    for (mw::Ref* object : *requests) {
        const auto* request = dynamic_cast<const mw::Dictionary*>(object);
        if (!request) {
            continue;
        }
        const std::string url = textOf(request, "url");
        const std::string file = textOf(request, "filename");
        MW_LOGD("%s, \n %s", url.c_str(), file.c_str());
        const mw::FileUtils::FileKind kind = mw::FileUtils::statusOf(file).kind;
        if (kind != mw::FileUtils::FileKind::Regular && kind != mw::FileUtils::FileKind::Missing) {
            MW_LOGW("RecommendInfo: %s is no regular file; it is left alone and the picture refused", file.c_str());
            refusedPictures_.insert(file);
        }
        if (kind == mw::FileUtils::FileKind::Regular && !isOwnPicture(file)) {
            // Someone else's file under a feed's name is not written over.
            MW_LOGI("RecommendInfo: %s was not saved by the game; it is left as it is", file.c_str());
        } else if (refusedPictures_.count(file) == 0) {
            list.emplace_back(url, file);
        }
    }
    // A batch that has ended but is not joined yet still counts as running.
    if (list.empty() || downloadTransfer_ || downloadBusy_.exchange(true)) {
        return;
    }
    // The names are on disk before any picture is, so the next start may remove them.
    storeOwnPictures();
    // Runs on the worker, before anything is written: this object outlives the
    // worker, which its destructor joins.
    NetTransfer::Check check = [this](const std::string& url, const std::string& path,
                                      const std::vector<std::uint8_t>& bytes) {
        if (!isAcceptablePicture(bytes)) {
            std::printf("!!! %s is no PNG of at most %d x %d pixels that decodes\n", url.c_str(), kMaxPictureSide,
                        kMaxPictureSide);
            return false;
        }
        if (!reservePictureBytes(path, bytes.size())) {
            std::printf("!!! %s would take the pictures past %llu bytes\n", url.c_str(),
                        static_cast<unsigned long long>(kMaxPictureBytes));
            return false;
        }
        return true;
    };
    NetTransfer* transfer = NetTransfer::downloadFileList(list, this, &RecommendInfo::dataArrived,
                                                          TransferLimits::picture(), std::move(check));
    if (!transfer) {
        downloadBusy_.store(false);
        return;
    }
    downloadTransfer_ = transfer;
    pendingPictures_ = std::move(list);
    scheduler()->schedule([this](float dt) { dowloadUpdate(dt); }, this, kPollSeconds, kDownloadPollKey, false);
    ++downloadRequestCount_;
    MW_LOGD("download Request %d", downloadRequestCount_);
}

void RecommendInfo::dowloadUpdate(float)
{
    if (isDownloadBusy() || !downloadTransfer_) {
        return;
    }
    // The worker has ended: join it even while a cached feed keeps the feed
    // busy, so no thread is left.
    const bool joined = downloadTransfer_->getResultDownload();
    const std::vector<NetTransfer::DownloadOutcome>& outcomes = downloadTransfer_->getDownloadOutcomes();
    for (std::size_t i = 0; i < outcomes.size() && i < pendingPictures_.size(); ++i) {
        if (outcomes[i] == NetTransfer::DownloadOutcome::Refused) {
            MW_LOGW("RecommendInfo: %s is refused for this run", pendingPictures_[i].first.c_str());
            refusedPictures_.insert(pendingPictures_[i].second);
        }
    }
    downloadTransfer_ = nullptr;
    pendingPictures_.clear();
    scheduler()->unschedule(kDownloadPollKey, this);
    // A feed served from the cache stays busy; its banner finds the pictures
    // at its next retry instead.
    if (joined && !isFeedBusy() && delegate_) {
        MW_LOGD("download finished");
        delegate_->recommendInfoCheckSucess(nullptr);
    }
}
