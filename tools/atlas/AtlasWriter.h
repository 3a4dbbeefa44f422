#pragma once

#include <string>
#include <vector>

#include "SvgRaster.h"

namespace atlas {

/// One frame of a packed atlas, all in pixels.
struct FrameEntry {
    std::string name;   ///< frame name, "<svg basename>.png"
    PixelRect place;    ///< where the trimmed pixels sit in the texture
    PixelRect trimmed;  ///< the trimmed rectangle within the untrimmed rendering
    int sourceWidth = 0;
    int sourceHeight = 0;
};

/// The frame list as an XML property list in the texture-packer layout,
/// format 2 (frame/offset/rotated/sourceColorRect/sourceSize) or 3
/// (textureRect/textureRotated/spriteOffset/spriteSize/spriteSourceSize).
/// Keys are sorted, as Python's plistlib writes them.
std::string frameListXml(const std::vector<FrameEntry>& frames, int format, int textureWidth, int textureHeight,
                         const std::string& textureFileName);

/// A ".pvr.ccz" file: CCZ header, zlib stream of a PVR v3 RGBA8888 image
/// flagged premultiplied.
std::vector<std::uint8_t> pvrCczFile(const Raster& premultiplied);

/// A PNG file with straight alpha made from premultiplied pixels.
std::vector<std::uint8_t> pngFile(const Raster& premultiplied);

/// Writes bytes to path through a temporary file and a rename, so a reader
/// never sees half a file. false with a reason on failure.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

} // namespace atlas
