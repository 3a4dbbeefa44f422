#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mw {

/// Read-only files packed with the application rather than lying in a folder
/// (an Android APK's assets). Names are relative, "/"-separated, with no
/// leading "/" ("sounds/wood.ogg"). Implementations must be safe to call from
/// any thread (textures and property lists are read on worker threads too).
class ResourceArchive {
public:
    virtual ~ResourceArchive() = default;

    /// True when name is a file in the archive.
    virtual bool hasFile(const std::string& name) const = 0;

    /// Reads the whole of name into data. false, with the reason in error, when
    /// it is missing, cannot be read, or holds more than maxBytes bytes.
    virtual bool readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                          std::string& error) const = 0;
};

} // namespace mw
