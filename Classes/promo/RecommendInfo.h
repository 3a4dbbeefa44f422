#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/runtime/OffFrameWork.h"
#include "engine/textures/Image.h"

#include "promo/FeedReader.h"
#include "promo/NetTransfer.h"
#include "promo/PictureRecord.h"
#include "promo/PromotionSettings.h"
#include "promo/RecommendInfoDelegate.h"

struct cJSON;

/// The maker's cross-promotion feed: a JSON list of other apps, each with a
/// name, a text, two pictures and a store link.
///
/// The last feed fetched is kept as "json.text" in the writable folder and
/// used while it is at most 48 hours old (by the engine's wall clock; a copy
/// dated in the future is stale); a copy that is larger than the feed's own
/// cap (1 MiB) or does not parse is deleted and fetched again. Reading and
/// parsing the cache, and parsing, caching and checking a fetched feed, run
/// on worker threads; the main thread only builds the info dictionary
/// {"apps": [app, ...]} from the apps that passed (see FeedReader).
///
/// Pictures are downloaded on request when not on disk. A picture is kept
/// only when, on the download's worker, it decoded as a PNG of at most
/// 2048 x 2048 pixels (mw::Image, which never inflates more than the header
/// promises) and it fits the pictures' total of `kMaxPictureBytes`. A
/// picture refused (an error status, no PNG, too large, over the total) is
/// not asked for again in this run, and its app is reported refused.
///
/// The folders may hold other programs' files, so the game removes only
/// pictures it can tell it saved: names its own feeds named, kept in a
/// PictureRecord beside the cache (written before a download, and at once
/// when a name leaves it). A name of a taken feed is recorded while
/// nothing stands at it (a file already there is someone else's: it is never
/// recorded, written over or removed); a record is first made from the cached feed of a build that
/// kept none. When a feed is taken, recorded pictures it no longer names are
/// removed, and so are recorded ones past the total (kept by older runs), the
/// later apps' first. When made, the object also removes the temporary files
/// a killed run left for its own names (the cache, the record, the recorded
/// pictures), and no others.
///
/// Network work runs on `NetTransfer` workers, whose call-backs only clear the
/// busy flags; polls every 0.1 s on the main loop join them and notify the
/// delegate (not retained).
class RecommendInfo : public mw::Ref {
public:
    static constexpr std::int64_t kCacheSeconds = 172800; ///< 48 hours
    static constexpr const char* kCacheFileName = "json.text";
    static constexpr int kMaxPictureSide = mw::Image::kMaxPngDimension; ///< pixels
    /// Most bytes the pictures of the current feed take on disk together.
    static constexpr std::uint64_t kMaxPictureBytes = 16u << 20;

    /// An autoreleased feed object that works with settings.
    static RecommendInfo* create(PromotionSettings settings = {});
    ~RecommendInfo() override;

    /// Asks for the feed at the settings' feed address (when online).
    void requestRecommendInfo();
    /// Uses the cache when fresh, else fetches url; nothing while a request runs.
    void requestJSONData(const std::string& url);
    /// True when the cached copy is to be used; false when the feed must be
    /// fetched (no cache, an empty one, no regular file, or one over 48 hours
    /// old or dated in the future, which is deleted).
    bool isNeedUpdateJSONDataFile() const;
    /// Builds the info dictionary from a parsed feed (on the calling thread)
    /// and tells the delegate. Nothing for a null tree; no dictionary when
    /// "apps" is not a list.
    void createRecommendInfo(const cJSON* tree);
    /// Makes sure both pictures of app are on disk, downloading them if not;
    /// nothing for an app refused in this run.
    void requestCheckRecommendInfo(mw::Dictionary* app);
    /// Starts one download batch of {"url", "filename"} requests; dropped while
    /// one runs. Files refused in this run are left out, and so is a name held
    /// by something other than a regular file (a folder, a FIFO, a link),
    /// which is left alone and refused, and a file the game did not record
    /// (someone else's), which is never written over.
    void downloadImagefile(mw::Array* requests);
    /// True when a picture of app was refused in this run.
    bool isAppRefused(const mw::Dictionary* app) const;
    /// The text under key of an app or request dictionary; "" when absent.
    static std::string textOf(const mw::Dictionary* dict, const char* key);
    /// True when path names a non-empty regular file.
    static bool isExistFile(const std::string& path);
    /// True when bytes are a picture the banner may show: a PNG of at most
    /// 2048 x 2048 pixels that decodes (within the memory its header calls for).
    static bool isAcceptablePicture(const std::vector<std::uint8_t>& bytes);
    /// Feed pictures are drawn at this many pixels per point: a 240 x 72 pixel
    /// banner covers 120 x 36 points of the design screen.
    static constexpr float kPicturePixelsPerPoint = 2.0f;
    /// The sprite scale that shows a downloaded picture at its drawn size in
    /// points on a screen of any pixels per point (the content scale factor).
    static float pictureScale();

    /// Worker call-backs: clear the busy flags (any thread).
    void JSONdataArrived() { feedBusy_.store(false, std::memory_order_release); }
    void dataArrived() { downloadBusy_.store(false, std::memory_order_release); }
    /// Main-thread polls of the feed steps and of the downloads.
    void threadUpdate(float dt);
    void dowloadUpdate(float dt);

    virtual mw::Dictionary* getInfoDict() const { return infoDict_.get(); }
    virtual void setInfoDict(mw::Dictionary* info) { infoDict_ = info; }
    virtual RecommendInfoDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(RecommendInfoDelegate* delegate) { delegate_ = delegate; }

    bool isFeedBusy() const { return feedBusy_.load(std::memory_order_acquire); }
    bool isDownloadBusy() const { return downloadBusy_.load(std::memory_order_acquire); }
    /// The cache file's path.
    static std::string cachePath();
    /// The path of the record of the pictures the game may remove, beside the cache.
    static std::string recordPath();
    const PromotionSettings& getSettings() const { return settings_; }

private:
    RecommendInfo() = default;
    bool init(PromotionSettings settings)
    {
        settings_ = std::move(settings);
        adoptOwnFiles();
        return true;
    }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    /// Where the pictures go: the settings' picture folder, ending with "/" ("" for none).
    std::string pictureFolder() const;
    /// Starts fetching url_ (the feed stays busy), or ends the request without an address.
    void fetchFeed();
    /// Runs work on the feed worker; threadUpdate takes its result.
    template <typename Work>
    void startFeedWorker(bool fromCache, Work work);
    /// Takes a feed the worker decoded: the info dictionary, the pictures of
    /// other apps removed, the delegate told.
    void takeFeed(const FeedReader::Feed& feed);
    /// Reads the record of own pictures (made from the cached feed when there
    /// is none yet) and removes the stale temporaries of the own names.
    void adoptOwnFiles();
    /// Writes the own picture names to the record when they differ from what it holds.
    void storeOwnPictures();
    /// True when path is a picture in the picture folder whose name is recorded.
    bool isOwnPicture(const std::string& path) const;
    /// Removes the recorded pictures feed does not name, then recorded ones
    /// past the total, counts the rest and records the names of feed.
    void removeOtherPictures(const FeedReader::Feed& feed);
    /// Worker side: true when a picture of size bytes replacing path keeps the total within kMaxPictureBytes.
    bool reservePictureBytes(const std::string& path, std::uint64_t size);

    PromotionSettings settings_;

    std::atomic<bool> feedBusy_{false};
    std::atomic<bool> downloadBusy_{false};
    int downloadRequestCount_ = 0;
    mw::RefPtr<NetTransfer> feedTransfer_;
    mw::RefPtr<NetTransfer> downloadTransfer_;
    mw::RefPtr<mw::Dictionary> infoDict_;
    RecommendInfoDelegate* delegate_ = nullptr;
    NetTransfer::DownloadList pendingPictures_; ///< the batch running
    std::set<std::string> refusedPictures_;      ///< picture paths refused in this run
    std::set<std::string> ownPictures_;          ///< picture names the game may remove (PictureRecord)
    std::set<std::string> storedPictures_;       ///< the names the record on disk holds
    std::atomic<std::uint64_t> pictureBytes_{0}; ///< the current feed's pictures on disk

    std::string url_; ///< the feed address of the running request
    mw::OffFrameWork feedWorker_;
    std::atomic<bool> feedWorkerDone_{false};
    bool workerFromCache_ = false; ///< the worker reads the cache (else decodes a fetched feed)
    bool workerOk_ = false;        ///< the worker found a usable feed (written by it, read after the join)
    FeedReader::Feed workerFeed_;  ///< written by the worker, read after the join
};
