// marblewick-atlas: turns SVG art into what the engine loads.
//
//   marblewick-atlas pack [options] SVG_FOLDER OUT_FOLDER PACKAGE
//       renders every *.svg of SVG_FOLDER, trims transparent borders, packs
//       the frames and writes OUT_FOLDER/PACKAGE.plist and PACKAGE.pvr.ccz
//       (premultiplied alpha); frames are named "<svg basename>.png".
//   marblewick-atlas image [options] IN.svg OUT.png
//       renders one SVG to a stand-alone PNG (straight alpha).
//
// Options: --scale S (pixels per point, default 2), --padding P (pixels
// between frames, default 2), --max-size N (texture side limit, default
// 4096), --format 2|3 (frame-list layout, default 2).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtlasLayout.h"
#include "AtlasWriter.h"
#include "SvgRaster.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    double scale = 2.0;
    int padding = 2;
    int maxSize = 4096;
    int format = 2;
    std::vector<std::string> arguments;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: marblewick-atlas pack [--scale S] [--padding P] [--max-size N] [--format 2|3] "
                 "SVG_FOLDER OUT_FOLDER PACKAGE\n"
                 "       marblewick-atlas image [--scale S] IN.svg OUT.png\n");
    return 2;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--scale" && hasValue) {
            options.scale = std::atof(argv[++i]);
        } else if (argument == "--padding" && hasValue) {
            options.padding = std::atoi(argv[++i]);
        } else if (argument == "--max-size" && hasValue) {
            options.maxSize = std::atoi(argv[++i]);
        } else if (argument == "--format" && hasValue) {
            options.format = std::atoi(argv[++i]);
        } else if (argument.rfind("--", 0) == 0) {
            return false;
        } else {
            options.arguments.push_back(argument);
        }
    }
    return options.scale > 0 && options.padding >= 0 && options.maxSize > 0 && options.maxSize <= 8192 &&
           (options.format == 2 || options.format == 3);
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::string error;
    if (!atlas::writeFileAtomically(path, std::string(bytes.begin(), bytes.end()), error)) {
        std::fprintf(stderr, "marblewick-atlas: %s\n", error.c_str());
        return false;
    }
    return true;
}

int renderImage(const Options& options)
{
    if (options.arguments.size() != 2) {
        return usage();
    }
    atlas::Raster raster;
    std::string error;
    if (!atlas::renderSvg(options.arguments[0], options.scale, raster, error)) {
        std::fprintf(stderr, "marblewick-atlas: %s\n", error.c_str());
        return 1;
    }
    return writeBytes(options.arguments[1], atlas::pngFile(raster)) ? 0 : 1;
}

int packFolder(const Options& options)
{
    if (options.arguments.size() != 3) {
        return usage();
    }
    const fs::path folder = options.arguments[0];
    const fs::path outFolder = options.arguments[1];
    const std::string package = options.arguments[2];

    std::vector<fs::path> svgs;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            svgs.push_back(entry.path());
        }
    }
    if (code || svgs.empty()) {
        std::fprintf(stderr, "marblewick-atlas: no SVG files in %s\n", folder.c_str());
        return 1;
    }
    std::sort(svgs.begin(), svgs.end());

    std::vector<atlas::Raster> rasters(svgs.size());
    std::vector<atlas::FrameEntry> frames(svgs.size());
    std::vector<atlas::PixelRect> sizes(svgs.size());
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        std::string error;
        if (!atlas::renderSvg(svgs[i].string(), options.scale, rasters[i], error)) {
            std::fprintf(stderr, "marblewick-atlas: %s\n", error.c_str());
            return 1;
        }
        frames[i].name = svgs[i].stem().string() + ".png";
        frames[i].trimmed = rasters[i].opaqueBounds();
        frames[i].sourceWidth = rasters[i].width;
        frames[i].sourceHeight = rasters[i].height;
        sizes[i] = frames[i].trimmed;
    }

    atlas::Layout layout;
    std::string error;
    if (!atlas::packRects(sizes, options.padding, options.maxSize, layout, error)) {
        std::fprintf(stderr, "marblewick-atlas: %s: %s\n", package.c_str(), error.c_str());
        return 1;
    }
    atlas::Raster texture;
    texture.width = layout.width;
    texture.height = layout.height;
    texture.rgba.assign(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) * 4u, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const atlas::PixelRect& from = frames[i].trimmed;
        const atlas::PixelRect& to = layout.places[i];
        frames[i].place = to;
        for (int row = 0; row < from.height; ++row) {
            const std::uint8_t* src = rasters[i].rgba.data() +
                                      (static_cast<std::size_t>(from.y + row) * static_cast<std::size_t>(rasters[i].width) +
                                       static_cast<std::size_t>(from.x)) * 4u;
            std::uint8_t* dst = texture.rgba.data() +
                                (static_cast<std::size_t>(to.y + row) * static_cast<std::size_t>(texture.width) +
                                 static_cast<std::size_t>(to.x)) * 4u;
            std::copy(src, src + static_cast<std::ptrdiff_t>(from.width) * 4, dst);
        }
    }

    fs::create_directories(outFolder, code);
    const std::string textureName = package + ".pvr.ccz";
    if (!writeBytes((outFolder / textureName).string(), atlas::pvrCczFile(texture))) {
        return 1;
    }
    const std::string plist = atlas::frameListXml(frames, options.format, layout.width, layout.height, textureName);
    if (!atlas::writeFileAtomically((outFolder / (package + ".plist")).string(), plist, error)) {
        std::fprintf(stderr, "marblewick-atlas: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames in %d x %d pixels\n", package.c_str(), frames.size(), layout.width, layout.height);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return usage();
    }
    const std::string mode = argv[1];
    if (mode == "pack") {
        return packFolder(options);
    }
    if (mode == "image") {
        return renderImage(options);
    }
    return usage();
}
