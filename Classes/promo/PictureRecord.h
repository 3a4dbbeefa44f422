#pragma once

#include <set>
#include <string>

/// The file names of the promotion pictures the game may remove: kept in a
/// small file beside the feed cache ("json.text.pictures", one name a line),
/// because the cache itself is deleted when it goes stale, before the feed
/// that replaces it arrives. RecommendInfo says which names it records.
/// Only plain picture names (FeedReader::pictureFileName) are read back; any
/// other line of the file is ignored.
class PictureRecord {
public:
    static constexpr const char* kFileName = "json.text.pictures";

    /// Reads the names kept at path into names. False (names empty) when no
    /// record can be read there: none was written yet, or it is no regular
    /// file within the feed's cap.
    static bool read(const std::string& path, std::set<std::string>& names);
    /// Writes names to path atomically; false (a line logged) when it cannot.
    static bool write(const std::string& path, const std::set<std::string>& names);
};
