#pragma once

#include <functional>
#include <string>

/// What the cross-promotion classes are given by the app that wires the game:
/// who this game is, where the feed is, where pictures go, and the device
/// services they use. A default value fetches nothing, is online, has nothing
/// installed, opens nothing and always picks the first app.
struct PromotionSettings {
    /// This game's ID, as the feed names it; its own entry is never promoted.
    std::string appID;
    /// Where the feed is fetched from; "" fetches nothing.
    std::string feedURL;
    /// The folder the pictures are saved in; "" or ending with "/".
    std::string pictureFolder;
    /// True while the device is online; requests are made only then.
    std::function<bool()> isOnline = [] { return true; };
    /// Opens a store or web address through the host.
    std::function<void(const std::string& url)> openURL = [](const std::string&) {};
    /// True when the app with the given installed-package key ("<id>:") is on the device.
    std::function<bool(const std::string& packageKey)> isInstalled = [](const std::string&) { return false; };
    /// A uniform integer from lo up to but not including hi, from the game's
    /// seeded stream, so a seeded run promotes the same apps.
    std::function<int(int lo, int hi)> random = [](int lo, int) { return lo; };
};
