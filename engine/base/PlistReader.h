#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"

namespace mw {

class Dictionary;
class Ref;

/// Reads XML property lists (as written by Apple's tools and Python's plistlib)
/// into `Dictionary`, `Array` and `String` objects (see Dictionary for the mapping).
///
/// The reader is safe for untrusted input: it never touches the network, never
/// loads a DTD, and rejects any document with an internal DTD subset or an
/// entity reference, so entity expansion attacks fail instead of growing.
/// Typed values are checked (`<integer>` must be a decimal or 0x-hex integer,
/// `<real>` a number, `<true/>`/`<false/>` empty, `<data>` base64) and kept as
/// their text; `<data>` keeps its base64 text with the blanks removed.
///
/// The returned objects are owned references, not autoreleased, so these calls
/// may run on any thread; hand the result to the main thread before sharing it.
class PlistReader {
public:
    /// Default cap on the size of a property-list file.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

    /// Parses a document held in memory. Returns the top-level value, or null
    /// with a reason in *error (when given) on any malformation.
    static RefPtr<Ref> parse(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    static RefPtr<Ref> parse(const std::string& text, std::string* error = nullptr);

    /// Reads and parses the file at path (resolved through FileUtils). Null on
    /// failure; the failure is logged.
    static RefPtr<Ref> readFile(const std::string& path);

    /// Like readFile, but also null (and logged) when the top level is not a dictionary.
    static RefPtr<Dictionary> readDictionaryFile(const std::string& path);
};

} // namespace mw
