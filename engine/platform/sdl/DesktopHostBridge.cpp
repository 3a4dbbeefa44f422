#include "engine/platform/sdl/DesktopHostBridge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/runtime/TableHostBridge.h"

namespace mw {

namespace {

int intArgument(const std::vector<HostValue>& args)
{
    const int* value = args.empty() ? nullptr : std::get_if<int>(&args[0]);
    return value != nullptr ? *value : 0;
}

} // namespace

std::optional<std::string> desktopUrlFor(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> allowed{"http", "https", "market", "mailto"};
    if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) {
        return std::nullopt;
    }
    if (scheme != "market") {
        return url;
    }
    // The store's web pages take the same queries as its app links.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> storePages{{
        {"//details?", "https://play.google.com/store/apps/details?"},
        {"//search?", "https://play.google.com/store/search?"},
    }};
    const std::string_view rest = std::string_view(url).substr(colon + 1);
    for (const auto& [link, page] : storePages) {
        if (rest.substr(0, link.size()) == link) {
            return std::string(page) + std::string(rest.substr(link.size()));
        }
    }
    return url;
}

void registerDesktopHostMethods(TableHostBridge& bridge, const std::string& hostClass, DesktopHostServices services)
{
    if (!services.openUrl) {
        services.openUrl = [](const std::string& url) { MW_LOGW("cannot open %s: no way to open it here", url.c_str()); };
    }
    if (!services.shake) {
        services.shake = [] { MW_LOGI("host: shake"); };
    }
    const auto openUrl = services.openUrl;

    bridge.registerMethod(hostClass, "showAdView", "(I)V", [](const std::vector<HostValue>& args) {
        MW_LOGI("advert: banner %s", intArgument(args) == 1 ? "shown" : "hidden");
        return HostValue{};
    });
    bridge.registerMethod(hostClass, "setAdViewPos", "(I)V", [](const std::vector<HostValue>& args) {
        MW_LOGI("advert: banner at position %d", intArgument(args));
        return HostValue{};
    });
    bridge.registerMethod(hostClass, "showInterAdView", "()V", [](const std::vector<HostValue>&) {
        MW_LOGI("advert: full-screen advert");
        return HostValue{};
    });
    bridge.registerMethod(hostClass, "contactUs", "()V", [openUrl, contact = services.contactUrl](const std::vector<HostValue>&) {
        if (contact.empty()) {
            MW_LOGW("contactUs: no contact address");
        } else {
            openUrl(contact);
        }
        return HostValue{};
    });
    bridge.registerMethod(hostClass, "shake", "()V", [shake = services.shake](const std::vector<HostValue>&) {
        shake();
        return HostValue{};
    });
    bridge.registerMethod(hostClass, "getVersion", "()Ljava/lang/String;",
                          [version = services.version](const std::vector<HostValue>&) { return HostValue{version}; });
    bridge.registerMethod(hostClass, "openURL", "(Ljava/lang/String;)V", [openUrl](const std::vector<HostValue>& args) {
        const std::string* url = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        if (url == nullptr) {
            MW_LOGW("openURL without a URL");
            return HostValue{};
        }
        const std::optional<std::string> opened = desktopUrlFor(*url);
        if (!opened) {
            MW_LOGW("openURL refused: %s", url->c_str());
            return HostValue{};
        }
        openUrl(*opened);
        return HostValue{};
    });
}

} // namespace mw
