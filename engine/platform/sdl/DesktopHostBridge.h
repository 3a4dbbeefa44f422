#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mw {

class TableHostBridge;

/// What the desktop does for the device services the game asks its host for;
/// the web host does the same (nothing here needs SDL).
struct DesktopHostServices {
    /// The build's version text, returned by getVersion.
    std::string version;
    /// The mailto: link contactUs opens.
    std::string contactUrl;
    /// Opens an accepted URL (browser, mail program): SDL_OpenURL in a window,
    /// a new tab in a page. Default: a log line.
    std::function<void(const std::string& url)> openUrl;
    /// Shakes the window or rumbles a game pad. Default: a log line.
    std::function<void()> shake;
};

/// Registers on bridge, under hostClass, the desktop handlers of the host's
/// static methods: showAdView (I)V, setAdViewPos (I)V, showInterAdView ()V
/// (adverts are logged), contactUs ()V, shake ()V, getVersion
/// ()Ljava/lang/String; and openURL (Ljava/lang/String;)V.
void registerDesktopHostMethods(TableHostBridge& bridge, const std::string& hostClass, DesktopHostServices services);

/// The URL the desktop opens for url, or nullopt when it refuses it: only
/// http:, https:, market: and mailto: pass (scheme in any case). A store link
/// market://details?… or market://search?… becomes the store's web page.
std::optional<std::string> desktopUrlFor(const std::string& url);

} // namespace mw
