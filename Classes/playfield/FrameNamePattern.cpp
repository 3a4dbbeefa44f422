#include "playfield/FrameNamePattern.h"

#include <cctype>
#include <cstdio>

std::string FrameNamePattern::format(const std::string& pattern, int number)
{
    std::string out;
    bool converted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%[flags][width]d": flags and width are passed on, nothing else is.
        std::string conversion = "%";
        std::size_t j = i + 1;
        while (j < pattern.size() && (pattern[j] == '0' || pattern[j] == '-' || pattern[j] == '+' || pattern[j] == ' ')) {
            conversion += pattern[j++];
        }
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && conversion.size() < 6) {
            conversion += pattern[j++];
        }
        if (converted || j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i' && pattern[j] != 'u')) {
            return {};
        }
        conversion += 'd';
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
        out += buffer;
        converted = true;
        i = j;
    }
    return converted ? out : std::string();
}
