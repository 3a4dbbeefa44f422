#include "engine/audio/VorbisCommentCheck.h"

#include <cstring>
#include <vector>

namespace mw {

namespace {
constexpr std::size_t kPageHeaderBytes = 27; // "OggS" to the segment count
constexpr std::size_t kSegmentCountAt = 26;
// A comment header longer than this is no file of ours; it is refused
// rather than gathered.
constexpr std::size_t kMaxPacketBytes = 1u << 20;

std::uint32_t readLe32(const std::vector<std::uint8_t>& packet, std::size_t at)
{
    return static_cast<std::uint32_t>(packet[at]) | static_cast<std::uint32_t>(packet[at + 1]) << 8 |
           static_cast<std::uint32_t>(packet[at + 2]) << 16 | static_cast<std::uint32_t>(packet[at + 3]) << 24;
}

// The second packet of the stream, gathered over its pages; false when the
// data ends (or is no Ogg page) before it does.
bool secondPacket(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& packet)
{
    int index = 0;
    std::size_t at = 0;
    while (at + kPageHeaderBytes <= size) {
        if (std::memcmp(data + at, "OggS", 4) != 0) {
            return false;
        }
        const std::size_t segments = data[at + kSegmentCountAt];
        const std::uint8_t* table = data + at + kPageHeaderBytes;
        std::size_t body = at + kPageHeaderBytes + segments;
        if (body > size) {
            return false;
        }
        for (std::size_t s = 0; s < segments; ++s) {
            const std::size_t length = table[s];
            if (body + length > size) {
                return false;
            }
            if (index == 1) {
                packet.insert(packet.end(), data + body, data + body + length);
                if (packet.size() > kMaxPacketBytes) {
                    return false;
                }
            }
            body += length;
            // A segment shorter than 255 bytes ends its packet.
            if (length < 255 && ++index == 2) {
                return true;
            }
        }
        at = body;
    }
    return false;
}
} // namespace

bool vorbisCommentHeaderIsWhole(const std::uint8_t* data, std::size_t size, std::string& error)
{
    std::vector<std::uint8_t> packet;
    if (!secondPacket(data, size, packet)) {
        error = "the comment header is cut short or too long";
        return false;
    }
    // Packet type 3, "vorbis", the vendor string, the count of comments, then
    // each comment: every length a little-endian 32-bit number before its bytes.
    constexpr std::size_t kSignatureBytes = 7;
    if (packet.size() < kSignatureBytes || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) {
        error = "no comment header";
        return false;
    }
    std::size_t at = kSignatureBytes;
    const auto skipString = [&]() {
        if (packet.size() - at < 4 || packet.size() - at - 4 < readLe32(packet, at)) {
            return false;
        }
        at += 4 + readLe32(packet, at);
        return true;
    };
    if (!skipString() || packet.size() - at < 4) {
        error = "a damaged comment header";
        return false;
    }
    const std::uint32_t comments = readLe32(packet, at);
    at += 4;
    for (std::uint32_t c = 0; c < comments; ++c) {
        if (!skipString()) {
            error = "a damaged comment header";
            return false;
        }
    }
    return true;
}

} // namespace mw
