#include "engine/textures/Image.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/PngDecoder.h"
#include "engine/textures/StbImageDecoder.h"
#include "engine/textures/ZlibInflater.h"

namespace mw {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kCczHeaderBytes = 16;
constexpr std::size_t kPvrHeaderBytes = 52;
constexpr std::uint32_t kPvrVersion = 0x03525650;
constexpr std::uint32_t kPvrPremultipliedFlag = 0x02;
// Channel-order pixel format: 'r','g','b','a' then 8,8,8,8 bits, little-endian u64.
constexpr std::uint64_t kPvrRgba8888 = 0x0808080861626772ull;
// Deflate cannot expand data by more than about 1032 to 1; anything above that
// declared for a file of this size is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t readBe16(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t readBe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Walks a PNG's chunks from the signature to IEND: every chunk must lie inside
// the data, and image data (IDAT) must be there and not empty. "" when sound.
std::string checkPngChunks(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = sizeof kPngSignature;
    bool imageData = false;
    while (size - at >= 12) {
        const std::uint64_t length = readBe32(data + at);
        if (length > size - at - 12) {
            return "PNG chunk runs past the end of the data";
        }
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0) {
                return "PNG image data (IDAT) is empty";
            }
            imageData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return imageData ? std::string() : "PNG has no image data (IDAT)";
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return "PNG is truncated (no end chunk)";
}

// The bytes a PNG's image data must inflate to: one filter byte and the packed
// pixels of every row, of every Adam7 pass when interlaced. 0 for a header
// whose colour type and bit depth do not go together.
std::uint64_t pngInflatedSize(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                              bool interlaced)
{
    unsigned channels = 0;
    switch (colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) {
        return 0;
    }
    const std::uint64_t bits = std::uint64_t{channels} * depth;
    const auto rows = [&](std::uint64_t w, std::uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
    if (!interlaced) {
        return rows(width, height);
    }
    static constexpr std::uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& pass : kPasses) {
        const std::uint64_t w = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const std::uint64_t h = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// Inflates a PNG's image data (every IDAT, in order) into a small scratch
// buffer, counting: it must give exactly the bytes the header promises. No
// more than that is ever inflated, so a picture that would inflate to
// gigabytes costs nothing, and a truncated one is found. "" when sound; the
// chunks were checked before.
std::string checkPngInflation(const std::uint8_t* data, std::size_t size)
{
    const std::uint64_t expected =
        pngInflatedSize(readBe32(data + 16), readBe32(data + 20), data[24], data[25], data[28] == 1);
    if (expected == 0 || data[28] > 1) {
        return "PNG header has an unknown colour type, bit depth or interlace method";
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return "zlib could not start";
    }
    std::uint8_t scratch[16 * 1024];
    std::uint64_t produced = 0;
    int status = Z_OK;
    std::size_t at = sizeof kPngSignature;
    while (status == Z_OK && size - at >= 12) {
        const std::size_t length = readBe32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
            stream.next_in = const_cast<Bytef*>(data + at + 8);
            stream.avail_in = static_cast<uInt>(length);
            while (status == Z_OK && stream.avail_in > 0) {
                // Room for one byte past the promise, to see a stream that goes on.
                const std::uint64_t room = std::min<std::uint64_t>(sizeof scratch, expected + 1 - produced);
                stream.next_out = scratch;
                stream.avail_out = static_cast<uInt>(room);
                status = inflate(&stream, Z_NO_FLUSH);
                produced += room - stream.avail_out;
                if (produced > expected) {
                    inflateEnd(&stream);
                    return "PNG image data inflates to more than its header promises";
                }
                if (status == Z_BUF_ERROR && stream.avail_out > 0) {
                    status = Z_OK; // needs the next chunk's input
                    break;
                }
            }
        } else if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    inflateEnd(&stream);
    if (status != Z_OK && status != Z_STREAM_END) {
        return "PNG image data is corrupt";
    }
    if (status != Z_STREAM_END || produced != expected) {
        return "PNG image data is truncated";
    }
    return {};
}

std::uint32_t readLe32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint64_t readLe64(const std::uint8_t* p)
{
    return std::uint64_t{readLe32(p)} | (std::uint64_t{readLe32(p + 4)} << 32);
}

/// Pulls exact byte counts out of the start of a zlib stream held in memory:
/// the PVR header, read before the whole is inflated.
class Inflater {
public:
    Inflater(const std::uint8_t* data, std::size_t size)
    {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        ready_ = inflateInit(&stream_) == Z_OK;
    }
    ~Inflater()
    {
        if (ready_) {
            inflateEnd(&stream_);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    /// Fills exactly count bytes; false with a reason when the stream ends early or is corrupt.
    bool read(std::uint8_t* out, std::size_t count, std::string& error)
    {
        if (!ready_) {
            error = "zlib could not start";
            return false;
        }
        while (count > 0) {
            const uInt chunk = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
            stream_.next_out = out;
            stream_.avail_out = chunk;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t produced = chunk - stream_.avail_out;
            out += produced;
            count -= produced;
            if (count == 0) {
                break;
            }
            if (status == Z_STREAM_END) {
                error = "compressed data ends before the declared length";
                return false;
            }
            if (status != Z_OK) {
                error = status == Z_BUF_ERROR ? "compressed data is truncated" : "compressed data is corrupt";
                return false;
            }
        }
        return true;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

} // namespace

bool Image::initWithData(const std::uint8_t* data, std::size_t size, std::string* error)
{
    clear();
    std::string reason;
    bool ok = false;
    if (!data || size == 0) {
        reason = "the image data is empty";
        MW_LOGW("image refused: %s", reason.c_str());
    } else if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        ok = decodePng(data, size, reason);
    } else if (size >= 4 && std::memcmp(data, "CCZ!", 4) == 0) {
        ok = decodePvrCcz(data, size, reason);
    } else {
        reason = "not a PNG or .pvr.ccz image";
    }
    if (!ok) {
        clear();
        if (error) {
            *error = reason;
        }
    }
    return ok;
}

bool Image::initWithFile(const std::string& path)
{
    const std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        MW_LOGE("image \"%s\" could not be read", path.c_str());
        clear();
        return false;
    }
    std::string error;
    if (!initWithData(data.data(), data.size(), &error)) {
        MW_LOGE("image \"%s\" rejected: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Image::takePixels()
{
    std::vector<std::uint8_t> pixels = std::move(pixels_);
    clear();
    return pixels;
}

void Image::clear()
{
    width_ = 0;
    height_ = 0;
    format_ = Format::None;
    premultiplied_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

bool Image::decodePng(const std::uint8_t* data, std::size_t size, std::string& error)
{
    // The IHDR chunk comes first; its sizes are checked before any decoding.
    if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "PNG header is malformed";
        return false;
    }
    const std::uint32_t width = readBe32(data + 16);
    const std::uint32_t height = readBe32(data + 20);
    if (width < 1 || height < 1 || width > static_cast<std::uint32_t>(kMaxPngDimension) ||
        height > static_cast<std::uint32_t>(kMaxPngDimension)) {
        error = formatString("PNG is %u x %u pixels, outside 1-%d", width, height, kMaxPngDimension);
        MW_LOGW("image refused: %s", error.c_str());
        return false;
    }
    error = checkPngChunks(data, size);
    if (!error.empty()) {
        MW_LOGW("image refused: %s", error.c_str());
        return false;
    }
    // The common kinds (8-bit RGBA or RGB, not interlaced) inflate with
    // libdeflate into a buffer of exactly the header's size, which checks the
    // inflated size in the same pass. Anything else, or anything odd, is
    // counted through first and then stb_image's to judge.
    if (!PngDecoder::decode(data, size, pixels_, width_, height_)) {
        error = checkPngInflation(data, size);
        if (!error.empty()) {
            MW_LOGW("image refused: %s", error.c_str());
            return false;
        }
        if (!stb::decodePng(data, size, pixels_, width_, height_, error)) {
            return false;
        }
    }
    format_ = Format::Png;
    premultiplied_ = false;
    return true;
}

bool Image::decodePvrCcz(const std::uint8_t* data, std::size_t size, std::string& error)
{
    if (size < kCczHeaderBytes) {
        error = "CCZ header is truncated";
        return false;
    }
    const std::uint32_t compression = readBe16(data + 4);
    const std::uint64_t declared = readBe32(data + 12);
    if (compression != 0) {
        error = formatString("CCZ compression type %u is not zlib (0)", compression);
        return false;
    }
    const std::uint64_t compressedBytes = size - kCczHeaderBytes;
    if (declared < kPvrHeaderBytes || declared > compressedBytes * kMaxDeflateRatio + 64) {
        error = formatString("declared length %llu is impossible for %llu compressed bytes",
                             static_cast<unsigned long long>(declared), static_cast<unsigned long long>(compressedBytes));
        return false;
    }

    Inflater inflater(data + kCczHeaderBytes, compressedBytes);
    std::uint8_t header[kPvrHeaderBytes];
    if (!inflater.read(header, sizeof header, error)) {
        return false;
    }
    if (readLe32(header) != kPvrVersion) {
        error = "compressed data is not a PVR v3 image";
        return false;
    }
    const std::uint32_t flags = readLe32(header + 4);
    const std::uint64_t pixelFormat = readLe64(header + 8);
    const std::uint32_t height = readLe32(header + 24);
    const std::uint32_t width = readLe32(header + 28);
    const std::uint32_t depth = readLe32(header + 32);
    const std::uint32_t surfaces = readLe32(header + 36);
    const std::uint32_t faces = readLe32(header + 40);
    const std::uint32_t mipmaps = readLe32(header + 44);
    const std::uint32_t metadataBytes = readLe32(header + 48);
    if (pixelFormat != kPvrRgba8888) {
        error = "PVR pixel format is not RGBA8888";
        return false;
    }
    if (width < 1 || height < 1 || width > static_cast<std::uint32_t>(kMaxDimension) ||
        height > static_cast<std::uint32_t>(kMaxDimension)) {
        error = formatString("PVR is %u x %u pixels, outside 1-%d", width, height, kMaxDimension);
        return false;
    }
    if (depth > 1 || surfaces > 1 || faces > 1 || mipmaps > 1) {
        error = "PVR holds more than one flat image";
        return false;
    }
    const std::uint64_t pixelBytes = std::uint64_t{width} * height * 4u;
    const std::uint64_t expected = kPvrHeaderBytes + std::uint64_t{metadataBytes} + pixelBytes;
    if (expected != declared) {
        error = formatString("declared length %llu does not match %u x %u pixels (%llu bytes)",
                             static_cast<unsigned long long>(declared), width, height,
                             static_cast<unsigned long long>(expected));
        return false;
    }

    // Sizes are now bounded by both the dimension limit and the input's size:
    // inflate the whole stream at once (libdeflate, several times zlib's
    // speed), checksum included, then keep the pixels that follow the
    // header and the metadata.
    const std::size_t skipped = kPvrHeaderBytes + metadataBytes;
    pixels_.resize(static_cast<std::size_t>(declared));
    if (!ZlibInflater::inflate(data + kCczHeaderBytes, static_cast<std::size_t>(compressedBytes), pixels_, error)) {
        return false;
    }
    pixels_.erase(pixels_.begin(), pixels_.begin() + static_cast<std::ptrdiff_t>(skipped));
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    format_ = Format::PvrCcz;
    premultiplied_ = (flags & kPvrPremultipliedFlag) != 0;
    return true;
}

} // namespace mw
