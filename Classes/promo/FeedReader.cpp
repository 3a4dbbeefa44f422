#include "promo/FeedReader.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

#include "promo/NetTransfer.h"

namespace {

/// The seven members every app of the feed carries as text.
constexpr std::array<const char*, 7> kAppMembers{"id", "name", "type", "description", "icon", "icon346x200", "url"};
constexpr std::array<const char*, 5> kPictureExtensions{".png", ".jpg", ".jpeg", ".gif", ".webp"};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Most apps left out that get a line of their own; a hostile feed may hold hundreds of thousands.
constexpr int kMaxReasonLines = 10;

// Fills app from item; "" when it is kept, else why it is left out.
std::string decodeApp(const cJSON* item, const std::string& pictureFolder, FeedReader::App& app)
{
    if (!cJSON_IsObject(item)) {
        return "an element that is no object is left out";
    }
    for (const char* member : kAppMembers) {
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(item, member);
        if (!cJSON_IsString(value) || !value->valuestring) {
            return std::string("an app without a text \"") + member + "\" is left out";
        }
        app.emplace_back(member, value->valuestring);
    }
    for (const char* member : {"icon", "icon346x200"}) {
        const auto address = std::find_if(app.begin(), app.end(), [&](const auto& field) { return field.first == member; });
        const std::string name = FeedReader::pictureFileName(address->second);
        if (name.empty()) {
            return "app \"" + app.front().second + "\" is left out: its \"" + member +
                   "\" is no plain picture file name";
        }
        app.emplace_back(std::string(member) + "Name", pictureFolder + name);
    }
    return {};
}

} // namespace

FeedReader::Feed FeedReader::decode(const cJSON* tree, const std::string& pictureFolder)
{
    Feed feed;
    const cJSON* apps = tree ? cJSON_GetObjectItemCaseSensitive(tree, "apps") : nullptr;
    if (!cJSON_IsArray(apps)) {
        return feed;
    }
    feed.hasApps = true;
    int leftOut = 0;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, apps)
    {
        App app;
        const std::string reason = decodeApp(item, pictureFolder, app);
        if (reason.empty()) {
            feed.apps.push_back(std::move(app));
        } else if (++leftOut <= kMaxReasonLines) {
            MW_LOGW("RecommendInfo: %s", reason.c_str());
        }
    }
    if (leftOut > kMaxReasonLines) {
        MW_LOGW("RecommendInfo: %d more apps of the feed are left out", leftOut - kMaxReasonLines);
    }
    return feed;
}

bool FeedReader::readCache(const std::string& path, const std::string& pictureFolder, Feed& feed)
{
    using Read = mw::FileUtils::ReadStatus;
    std::vector<std::uint8_t> text;
    const Read status = mw::FileUtils::readRegularFile(path, TransferLimits::feed().maxBytes, text);
    cJSON* tree = status == Read::Read
                      ? cJSON_ParseWithLength(reinterpret_cast<const char*>(text.data()), text.size())
                      : nullptr;
    if (!tree) {
        if (status == Read::Read || status == Read::TooLarge) {
            // A damaged copy would otherwise stand in for the feed for 48 hours.
            MW_LOGW("RecommendInfo: cached feed %s is damaged; it is deleted and fetched again", path.c_str());
            mw::FileUtils::removeFile(path);
        }
        return false;
    }
    MW_LOGD("jsong data data %.*s", static_cast<int>(text.size()), reinterpret_cast<const char*>(text.data()));
    feed = decode(tree, pictureFolder);
    cJSON_Delete(tree);
    return true;
}

FeedReader::Feed FeedReader::cacheAndDecode(const cJSON* tree, const std::string& path, const std::string& pictureFolder)
{
    const mw::FileUtils::FileKind kind = mw::FileUtils::statusOf(path).kind;
    if (kind != mw::FileUtils::FileKind::Regular && kind != mw::FileUtils::FileKind::Missing) {
        MW_LOGW("RecommendInfo: %s is no regular file; it is left alone and the feed is not cached", path.c_str());
    } else if (char* printed = cJSON_PrintUnformatted(tree)) {
        // Unformatted, so the copy is no larger than the feed was (formatted
        // text grows with the nesting depth); only a number written shorter
        // than cJSON prints it can still push it past the cap, and a copy the
        // next start would refuse as too large is not written at all.
        const std::string text(printed);
        cJSON_free(printed);
        if (text.size() > TransferLimits::feed().maxBytes) {
            MW_LOGW("RecommendInfo: the feed prints to %zu bytes, over the cache's cap; it is not cached", text.size());
        } else if (!text.empty()) {
            mw::FileUtils::writeFileAtomically(path, text.data(), text.size());
        }
    }
    return decode(tree, pictureFolder);
}

std::vector<std::string> FeedReader::pictureNames(const Feed& feed)
{
    std::vector<std::string> names;
    std::set<std::string> seen; // a feed within its cap may hold thousands of apps
    for (const App& app : feed.apps) {
        for (const auto& [key, address] : app) {
            if (key != "icon" && key != "icon346x200") {
                continue;
            }
            std::string name = pictureFileName(address);
            if (seen.insert(name).second) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

std::string FeedReader::pictureFileName(const std::string& url)
{
    const std::string address = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (name.empty() || name.size() > kMaxPictureNameBytes || name[0] == '.') {
        return {};
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '/') {
            return {};
        }
    }
    const std::string lower = lowerCase(name);
    if (lower.find("gamedata") != std::string::npos || lower.rfind("json.text", 0) == 0) {
        return {};
    }
    for (const char* extension : kPictureExtensions) {
        const std::string ext(extension);
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
            return name;
        }
    }
    return {};
}
