#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace mw {

class String;

/// Text keys mapped to retained objects, kept in key order.
///
/// Property lists read into this shape: `<dict>` becomes a Dictionary,
/// `<array>` an `Array`, and every other value a `String` holding its text
/// (`<true/>` is "1", `<false/>` is "0"). Range-for visits the entries as
/// `std::pair<const std::string, RefPtr<Ref>>`; do not change the dictionary
/// while iterating.
class Dictionary : public Ref {
public:
    using Map = std::map<std::string, RefPtr<Ref>>;

    /// An owned (not autoreleased) empty dictionary; prefer `create`.
    Dictionary() = default;

    /// An autoreleased empty dictionary.
    static Dictionary* create();

    /// An autoreleased dictionary read from the XML property list at path
    /// (resolved through FileUtils). Empty, never null, when the file is missing,
    /// malformed or its top level is not a dictionary; the failure is logged.
    /// Main thread only (autorelease); on a worker use `PlistReader::readFile`.
    static Dictionary* createWithContentsOfFile(const std::string& path);

    /// The object under key, or null.
    Ref* objectForKey(const std::string& key) const;
    /// The object under key when it is a `String`, else null.
    String* valueForKey(const std::string& key) const;

    /// Stores object under key (retains it; releases what was there).
    /// A null object removes the key.
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    /// Every key, in ascending byte order.
    std::vector<std::string> allKeys() const;
    std::size_t count() const { return entries_.size(); }

    Map::const_iterator begin() const { return entries_.begin(); }
    Map::const_iterator end() const { return entries_.end(); }

private:
    Map entries_;
};

} // namespace mw
