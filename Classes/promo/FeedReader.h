#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct cJSON;

/// The promotion feed turned into plain app records, with no engine object,
/// so that reading, parsing and checking it run on a worker thread and the
/// main thread only builds the dictionaries of the apps that passed.
///
/// Every kept app holds the feed's seven members ("id", "name", "type",
/// "description", "icon", "icon346x200", "url") as text, plus "iconName" and
/// "icon346x200Name": the picture folder followed by the last segment of the
/// picture's address. An app whose members are missing or not text, or whose
/// picture addresses do not end in a plain picture file name, is left out.
class FeedReader {
public:
    /// One app: (key, text) pairs in the order above.
    using App = std::vector<std::pair<std::string, std::string>>;
    /// A decoded feed.
    struct Feed {
        bool hasApps = false;  ///< the feed had an "apps" list
        std::vector<App> apps; ///< the apps kept, in feed order
    };

    static constexpr std::size_t kMaxPictureNameBytes = 128;

    /// The apps of a parsed feed (null gives a feed without apps).
    /// pictureFolder ends with "/".
    static Feed decode(const cJSON* tree, const std::string& pictureFolder);

    /// Reads the cache file at path (a regular file within the feed's own
    /// cap, TransferLimits::feed(), opened without blocking), parses and decodes it. False when it cannot
    /// be used: a copy that is too large or does not parse is deleted as
    /// damaged, anything but a regular file at the name is left alone.
    static bool readCache(const std::string& path, const std::string& pictureFolder, Feed& feed);

    /// Prints tree back (unformatted, as readCache reads it) into the cache
    /// file at path, atomically, and decodes it. Not cached when something
    /// other than a regular file holds the name (which is left alone) or when
    /// the printed feed would be over the cap readCache allows.
    static Feed cacheAndDecode(const cJSON* tree, const std::string& path, const std::string& pictureFolder);

    /// The picture file names (no folder) the apps of feed use, each once, in feed order.
    static std::vector<std::string> pictureNames(const Feed& feed);

    /// The last path segment of a picture address when it is a plain picture
    /// file name the game may keep: no separators, no control characters, at
    /// most kMaxPictureNameBytes, an image extension, and nothing that could
    /// be taken for one of the game's own files (a name starting with ".",
    /// which covers the temporary-name pattern; one containing "GameData",
    /// the saves' mark; one starting with "json.text", the feed cache's name).
    /// "" otherwise.
    static std::string pictureFileName(const std::string& url);
};
