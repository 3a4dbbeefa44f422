#include "engine/base/String.h"

#include "engine/base/Array.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace mw {

String* String::create(std::string text)
{
    return static_cast<String*>((new String(std::move(text)))->autorelease());
}

String* String::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        text.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return create(std::move(text));
}

int String::intValue() const
{
    // strtol rather than atoi: out-of-range text saturates instead of being undefined.
    const long value = std::strtol(text_.c_str(), nullptr, 10);
    if (value > 2147483647L) {
        return 2147483647;
    }
    if (value < -2147483647L - 1) {
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

float String::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double String::doubleValue() const
{
    return std::strtod(text_.c_str(), nullptr);
}

bool String::boolValue() const
{
    return !(text_.empty() || text_ == "0" || text_ == "false");
}

bool String::isEqual(const Ref* other) const
{
    const auto* string = dynamic_cast<const String*>(other);
    return string != nullptr && string->text_ == text_;
}

Array* String::componentsSeparatedBy(const std::string& text, char separator)
{
    Array* parts = Array::create();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        parts->addObject(String::create(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

} // namespace mw
