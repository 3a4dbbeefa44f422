#include "promo/RecommendInfo.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/WallClock.h"

#include "promo/NetStates.h"

namespace {

constexpr const char* kFeedPollKey = "recommend_feed_poll";
constexpr const char* kDownloadPollKey = "recommend_download_poll";
constexpr float kPollSeconds = 0.1f;

/// The seven members every app of the feed carries as text.
constexpr std::array<const char*, 7> kAppMembers{"id", "name", "type", "description", "icon", "icon346x200", "url"};
constexpr std::array<const char*, 5> kPictureExtensions{".png", ".jpg", ".jpeg", ".gif", ".webp"};

mw::Scheduler* scheduler() { return mw::Director::getInstance()->getScheduler(); }

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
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
    // Workers use their transfer until they end: join before letting go.
    if (feedTransfer_) {
        feedTransfer_->getResultJSON();
    }
    if (downloadTransfer_) {
        downloadTransfer_->getResultDownload();
    }
}

std::string RecommendInfo::cachePath()
{
    std::string folder = mw::FileUtils::getInstance()->getWritablePath();
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + kCacheFileName;
}

void RecommendInfo::requestRecommendInfo()
{
    if (settings_.isOnline()) {
        requestJSONData(settings_.feedURL);
    }
}

void RecommendInfo::requestJSONData(const std::string& url)
{
    if (feedBusy_.exchange(true)) {
        return;
    }
    if (isNeedUpdateJSONDataFile()) {
        // A feed served from the cache keeps the feed busy for the rest of the
        // run: there is nothing newer to fetch before it goes stale.
        useCachedFeed();
        if (infoDict_ || isExistFile(cachePath())) {
            return;
        }
    }
    if (url.empty()) {
        // No feed address (headless runs, tests): nothing is fetched.
        feedBusy_.store(false);
        return;
    }
    NetTransfer* transfer = NetTransfer::loadJSON(url.c_str(), this, &RecommendInfo::JSONdataArrived);
    if (!transfer) {
        feedBusy_.store(false);
        return;
    }
    feedTransfer_ = transfer;
    scheduler()->schedule([this](float dt) { threadUpdate(dt); }, this, kPollSeconds, kFeedPollKey, false);
}

void RecommendInfo::useCachedFeed()
{
    mw::String* text = getJSONDataFromFile();
    cJSON* tree = text ? cJSON_ParseWithLength(text->getString().data(), text->getString().size()) : nullptr;
    if (!tree) {
        // A damaged copy would otherwise stand in for the feed for 48 hours.
        MW_LOGW("RecommendInfo: cached feed %s does not parse; fetching it again", cachePath().c_str());
        unlink(cachePath().c_str());
        return;
    }
    MW_LOGD("jsong data data %s", text->getString().c_str());
    createRecommendInfo(tree);
    cJSON_Delete(tree);
}

bool RecommendInfo::isNeedUpdateJSONDataFile() const
{
    const std::string path = cachePath();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        return false;
    }
    if (mw::WallClock::nowSeconds() - static_cast<std::int64_t>(info.st_mtime) <= kCacheSeconds) {
        return true;
    }
    return unlink(path.c_str()) != 0;
}

mw::String* RecommendInfo::getJSONDataFromFile() const
{
    std::ifstream in(cachePath(), std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    return mw::String::create(std::move(text));
}

bool RecommendInfo::saveJSONDataToFile(const std::string& text) const
{
    const std::string path = cachePath();
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        MW_LOGW("RecommendInfo: could not write %s", path.c_str());
        return false;
    }
    return true;
}

void RecommendInfo::threadUpdate(float)
{
    if (isFeedBusy() || isDownloadBusy() || !feedTransfer_) {
        return;
    }
    cJSON* tree = feedTransfer_->getResultJSON();
    if (tree) {
        if (char* printed = cJSON_Print(tree)) {
            if (printed[0] != '\0') {
                saveJSONDataToFile(printed);
            }
            cJSON_free(printed);
        }
    }
    createRecommendInfo(tree);
    feedTransfer_ = nullptr;
    scheduler()->unschedule(kFeedPollKey, this);
}

std::string RecommendInfo::pictureFileName(const std::string& url)
{
    const std::string address = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (name.empty() || name.size() > kMaxPictureNameBytes || name == "." || name == "..") {
        return {};
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '/') {
            return {};
        }
    }
    const std::string lower = lowerCase(name);
    for (const char* extension : kPictureExtensions) {
        const std::string ext(extension);
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
            return name;
        }
    }
    return {};
}

mw::Dictionary* RecommendInfo::createApp(const cJSON* item) const
{
    if (!cJSON_IsObject(item)) {
        return nullptr;
    }
    mw::Dictionary* app = mw::Dictionary::create();
    for (const char* member : kAppMembers) {
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(item, member);
        if (!cJSON_IsString(value) || !value->valuestring) {
            MW_LOGW("RecommendInfo: an app without a text \"%s\" is left out", member);
            return nullptr;
        }
        app->setObject(mw::String::create(value->valuestring), member);
    }
    const std::string& folder = settings_.pictureFolder;
    for (const char* member : {"icon", "icon346x200"}) {
        const std::string name = pictureFileName(textOf(app, member));
        if (name.empty()) {
            MW_LOGW("RecommendInfo: app \"%s\" is left out: its \"%s\" is no plain picture file name",
                    textOf(app, "id").c_str(), member);
            return nullptr;
        }
        app->setObject(mw::String::create(folder + name), std::string(member) + "Name");
    }
    return app;
}

void RecommendInfo::createRecommendInfo(const cJSON* tree)
{
    if (!tree) {
        return;
    }
    const cJSON* apps = cJSON_GetObjectItemCaseSensitive(tree, "apps");
    if (!cJSON_IsArray(apps)) {
        infoDict_ = nullptr;
        return;
    }
    infoDict_ = mw::Dictionary::create();
    mw::Array* list = mw::Array::create();
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, apps)
    {
        list->addObject(createApp(item));
    }
    infoDict_->setObject(list, "apps");
    if (delegate_) {
        MW_LOGD("JsonData finished");
        delegate_->recommendInfoRequestSucess(infoDict_.get());
    }
}

bool RecommendInfo::isExistFile(const std::string& path)
{
    MW_LOGD("%s", path.c_str());
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

float RecommendInfo::pictureScale()
{
    // A texture counts content-scale-factor pixels per point; the picture counts its own.
    return mw::Director::getInstance()->getContentScaleFactor() / kPicturePixelsPerPoint;
}

bool RecommendInfo::isAcceptablePicture(const std::string& path)
{
    // The signature and the IHDR chunk that must follow it: width and height
    // are known before anything is decoded.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header) ||
        std::string(reinterpret_cast<const char*>(header + 12), 4) != "IHDR") {
        return false;
    }
    const std::uint32_t width = bigEndian32(header + 16);
    const std::uint32_t height = bigEndian32(header + 20);
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

void RecommendInfo::requestCheckRecommendInfo(mw::Dictionary* app)
{
    if (!app || !settings_.isOnline()) {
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
        list.emplace_back(url, file);
    }
    // A batch that has ended but is not joined yet still counts as running.
    if (list.empty() || downloadTransfer_ || downloadBusy_.exchange(true)) {
        return;
    }
    NetTransfer* transfer = NetTransfer::downloadFileList(list, this, &RecommendInfo::dataArrived);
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

void RecommendInfo::removeUnacceptablePictures() const
{
    for (const auto& [url, file] : pendingPictures_) {
        if (isExistFile(file) && !isAcceptablePicture(file)) {
            MW_LOGW("RecommendInfo: %s from %s is no PNG of at most %d x %d pixels; removed", file.c_str(),
                    url.c_str(), kMaxPictureSide, kMaxPictureSide);
            unlink(file.c_str());
        }
    }
}

void RecommendInfo::dowloadUpdate(float)
{
    if (isDownloadBusy() || !downloadTransfer_) {
        return;
    }
    // The worker has ended: join it and check what it wrote even while a
    // cached feed keeps the feed busy, so no thread or unchecked file is left.
    const bool joined = downloadTransfer_->getResultDownload();
    removeUnacceptablePictures();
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
