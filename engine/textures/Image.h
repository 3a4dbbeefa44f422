#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mw {

/// A decoded picture in memory: width × height RGBA8888 pixels, rows top to
/// bottom. Decoding runs on any thread (the texture cache decodes on a worker).
///
/// Formats, recognised by their first bytes:
/// - PNG, decoded to straight (not premultiplied) alpha;
/// - ".pvr.ccz": a 16-byte "CCZ!" header (big-endian u16 compression 0 = zlib,
///   u16 version, u32 reserved, u32 uncompressed length) followed by a zlib
///   stream holding a PVR v3 image in RGBA8888, one surface, no mipmaps. PVR
///   flag bit 1 marks premultiplied alpha.
///
/// Malformed input (truncated, wrong magic, lengths that do not add up, sizes
/// over kMaxDimension) is rejected with a reason; memory is reserved only
/// after the sizes have been checked against that limit and the input's size.
/// A PNG's width and height are read from its header before anything is
/// decoded, and a PNG wider or taller than kMaxPngDimension (pictures come
/// from outside, from downloads) is refused, as is empty data, each with a
/// log line. A PNG's image data must inflate to exactly the bytes its header
/// promises: data that would inflate to more (a decompression bomb) is
/// refused as soon as it passes that amount, and truncated data is refused
/// too, so decoding a PNG never takes more memory than its header's width and
/// height call for. The common kinds (8-bit RGBA or RGB) are checked while
/// they are decoded, in one pass; the others are inflated once into a small
/// buffer to be counted before they are decoded.
class Image {
public:
    enum class Format { None, Png, PvrCcz };

    /// Largest accepted width or height, in pixels.
    static constexpr int kMaxDimension = 8192;
    /// Largest accepted width or height of a PNG, in pixels.
    static constexpr int kMaxPngDimension = 2048;

    /// Decodes data. On failure the image is left empty and *error (when
    /// given) says why.
    bool initWithData(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    /// Reads path through FileUtils and decodes it; failures are logged.
    bool initWithFile(const std::string& path);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Format getFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    /// Hands the pixels over, leaving the image empty.
    std::vector<std::uint8_t> takePixels();

private:
    bool decodePng(const std::uint8_t* data, std::size_t size, std::string& error);
    bool decodePvrCcz(const std::uint8_t* data, std::size_t size, std::string& error);
    void clear();

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::None;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> pixels_;
};

} // namespace mw
