#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

#include "promo/NetTransfer.h"
#include "promo/PromotionSettings.h"
#include "promo/RecommendInfoDelegate.h"

struct cJSON;

/// The maker's cross-promotion feed: a JSON list of other apps, each with a
/// name, a text, two pictures and a store link.
///
/// The last feed fetched is kept as "json.text" in the writable folder and
/// used while it is at most 48 hours old (by the engine's wall clock); a copy
/// that does not parse is deleted and fetched again. The feed becomes the info
/// dictionary {"apps": [app, ...]}: every app holds the feed's seven members
/// as text plus "iconName" and "icon346x200Name", the paths in the writable
/// folder its two pictures are saved under. An app whose members are missing
/// or not text, or whose picture addresses do not end in a plain image file
/// name, is left out. Pictures are downloaded on request when not on disk;
/// a picture that is not a PNG of at most 2048 x 2048 pixels is deleted.
///
/// Network work runs on `NetTransfer` workers, whose call-backs only clear the
/// busy flags; polls every 0.1 s on the main loop join them and notify the
/// delegate (not retained).
class RecommendInfo : public mw::Ref {
public:
    static constexpr std::int64_t kCacheSeconds = 172800; ///< 48 hours
    static constexpr const char* kCacheFileName = "json.text";
    static constexpr std::size_t kMaxPictureNameBytes = 128;
    static constexpr int kMaxPictureSide = 2048; ///< pixels

    /// An autoreleased feed object that works with settings.
    static RecommendInfo* create(PromotionSettings settings = {});
    ~RecommendInfo() override;

    /// Asks for the feed at the settings' feed address (when online).
    void requestRecommendInfo();
    /// Uses the cache when fresh, else fetches url; nothing while a request runs.
    void requestJSONData(const std::string& url);
    /// True when the cached copy is to be used; false when the feed must be
    /// fetched (no cache, an empty one, or one over 48 hours old, which is deleted).
    bool isNeedUpdateJSONDataFile() const;
    /// The cache file's text, or null when it cannot be read.
    mw::String* getJSONDataFromFile() const;
    /// Replaces the cache with text (written beside it, then renamed into place).
    bool saveJSONDataToFile(const std::string& text) const;
    /// Builds the info dictionary from a parsed feed and tells the delegate.
    /// Nothing for a null tree; no dictionary when "apps" is not a list.
    void createRecommendInfo(const cJSON* tree);
    /// Makes sure both pictures of app are on disk, downloading them if not.
    void requestCheckRecommendInfo(mw::Dictionary* app);
    /// Starts one download batch of {"url", "filename"} requests; dropped while one runs.
    void downloadImagefile(mw::Array* requests);
    /// The text under key of an app or request dictionary; "" when absent.
    static std::string textOf(const mw::Dictionary* dict, const char* key);
    /// True when path names a non-empty file.
    static bool isExistFile(const std::string& path);
    /// The last path segment of a picture address when it is a plain image
    /// file name (no separators, no dot names, no control characters, at most
    /// 128 bytes, an image extension); "" otherwise.
    static std::string pictureFileName(const std::string& url);
    /// True when path is a PNG whose header declares at most 2048 x 2048 pixels.
    static bool isAcceptablePicture(const std::string& path);
    /// Feed pictures are drawn at this many pixels per point: a 240 x 72 pixel
    /// banner covers 120 x 36 points of the design screen.
    static constexpr float kPicturePixelsPerPoint = 2.0f;
    /// The sprite scale that shows a downloaded picture at its drawn size in
    /// points on a screen of any pixels per point (the content scale factor).
    static float pictureScale();

    /// Worker call-backs: clear the busy flags (any thread).
    void JSONdataArrived() { feedBusy_.store(false, std::memory_order_release); }
    void dataArrived() { downloadBusy_.store(false, std::memory_order_release); }
    /// Main-thread polls of the two transfers.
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
    const PromotionSettings& getSettings() const { return settings_; }

private:
    RecommendInfo() = default;
    bool init(PromotionSettings settings)
    {
        settings_ = std::move(settings);
        return true;
    }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void useCachedFeed();
    mw::Dictionary* createApp(const cJSON* item) const;
    void removeUnacceptablePictures() const;

    PromotionSettings settings_;

    std::atomic<bool> feedBusy_{false};
    std::atomic<bool> downloadBusy_{false};
    int downloadRequestCount_ = 0;
    mw::RefPtr<NetTransfer> feedTransfer_;
    mw::RefPtr<NetTransfer> downloadTransfer_;
    mw::RefPtr<mw::Dictionary> infoDict_;
    RecommendInfoDelegate* delegate_ = nullptr;
    NetTransfer::DownloadList pendingPictures_; ///< the batch running, checked when it ends
};
