#pragma once

#include <string>

/// Frame-name patterns from the resource map: text with exactly one integer
/// conversion ("%d", or "%i"/"%u", with an optional width and flags) and any
/// number of "%%". The pattern is formatted here rather than handed to printf,
/// so a malformed pattern cannot read or write beyond its one number.
class FrameNamePattern {
public:
    /// pattern with number in place of its integer conversion; "" when the
    /// pattern is malformed (no conversion, several, or any other kind).
    static std::string format(const std::string& pattern, int number);
};
