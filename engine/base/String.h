#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace mw {

class Array;

/// An immutable piece of text as a reference-counted object, the value type of
/// `Dictionary` and `Array` entries read from property lists.
///
/// The number conversions follow the C library: leading blanks are skipped,
/// trailing junk is ignored, and text that is no number gives 0.
class String : public Ref {
public:
    /// An owned (not autoreleased) string; prefer `create` outside of builders
    /// that hand the reference to a `RefPtr::adopt`.
    explicit String(std::string text = {}) : text_(std::move(text)) {}

    /// An autoreleased string holding text.
    static String* create(std::string text);
    /// An autoreleased string holding the printf-style formatted text.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// Splits text at every separator into an autoreleased list of strings;
    /// empty fields between separators are kept, a trailing separator adds none.
    static Array* componentsSeparatedBy(const std::string& text, char separator);

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    /// Length in bytes.
    std::size_t length() const { return text_.size(); }

    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    /// False for "", "0" and "false"; true for anything else.
    bool boolValue() const;

    /// True when other is a String with the same text.
    bool isEqual(const Ref* other) const;

private:
    std::string text_;
};

} // namespace mw
