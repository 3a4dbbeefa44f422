#include "AtlasWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/textures/PngWriter.h"
#include "engine/textures/PremultipliedAlpha.h"

namespace atlas {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putBe16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putBe32(Bytes& out, std::uint32_t v)
{
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}

void putLe32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

Bytes deflateAll(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string pair(double a, double b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{%g,%g}", a, b);
    return buffer;
}

std::string rect(int x, int y, int w, int h)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buffer;
}

std::string keyString(const std::string& indent, const std::string& key, const std::string& value)
{
    return indent + "<key>" + key + "</key>\n" + indent + "<string>" + escaped(value) + "</string>\n";
}

} // namespace

std::string frameListXml(const std::vector<FrameEntry>& frames, int format, int textureWidth, int textureHeight,
                         const std::string& textureFileName)
{
    std::vector<const FrameEntry*> sorted;
    for (const FrameEntry& frame : frames) {
        sorted.push_back(&frame);
    }
    std::sort(sorted.begin(), sorted.end(), [](const FrameEntry* a, const FrameEntry* b) { return a->name < b->name; });

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    const std::string in = "\t\t\t";
    for (const FrameEntry* frame : sorted) {
        const PixelRect& p = frame->place;
        const PixelRect& t = frame->trimmed;
        // Centre of the trimmed part minus centre of the whole, y up.
        const double offsetX = t.x + t.width / 2.0 - frame->sourceWidth / 2.0;
        const double offsetY = frame->sourceHeight / 2.0 - (t.y + t.height / 2.0);
        xml += "\t\t<key>" + escaped(frame->name) + "</key>\n\t\t<dict>\n";
        if (format == 3) {
            xml += in + "<key>aliases</key>\n" + in + "<array/>\n";
            xml += keyString(in, "spriteOffset", pair(offsetX, offsetY));
            xml += keyString(in, "spriteSize", pair(t.width, t.height));
            xml += keyString(in, "spriteSourceSize", pair(frame->sourceWidth, frame->sourceHeight));
            xml += keyString(in, "textureRect", rect(p.x, p.y, p.width, p.height));
            xml += in + "<key>textureRotated</key>\n" + in + "<false/>\n";
        } else {
            xml += keyString(in, "frame", rect(p.x, p.y, p.width, p.height));
            xml += keyString(in, "offset", pair(offsetX, offsetY));
            xml += in + "<key>rotated</key>\n" + in + "<false/>\n";
            xml += keyString(in, "sourceColorRect", rect(t.x, t.y, t.width, t.height));
            xml += keyString(in, "sourceSize", pair(frame->sourceWidth, frame->sourceHeight));
        }
        xml += "\t\t</dict>\n";
    }
    xml += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    xml += "\t\t<key>format</key>\n\t\t<integer>" + std::to_string(format) + "</integer>\n";
    xml += keyString("\t\t", "realTextureFileName", textureFileName);
    xml += keyString("\t\t", "size", pair(textureWidth, textureHeight));
    xml += keyString("\t\t", "textureFileName", textureFileName);
    xml += "\t</dict>\n</dict>\n</plist>\n";
    return xml;
}

std::vector<std::uint8_t> pvrCczFile(const Raster& premultiplied)
{
    Bytes raw;
    putLe32(raw, 0x03525650);                      // PVR v3
    putLe32(raw, 0x02);                            // premultiplied alpha
    raw.insert(raw.end(), {'r', 'g', 'b', 'a', 8, 8, 8, 8}); // channel-order pixel format
    putLe32(raw, 0);                               // linear RGB
    putLe32(raw, 0);                               // unsigned byte, normalised
    putLe32(raw, static_cast<std::uint32_t>(premultiplied.height));
    putLe32(raw, static_cast<std::uint32_t>(premultiplied.width));
    putLe32(raw, 1);                               // depth
    putLe32(raw, 1);                               // surfaces
    putLe32(raw, 1);                               // faces
    putLe32(raw, 1);                               // mipmap levels
    putLe32(raw, 0);                               // metadata bytes
    raw.insert(raw.end(), premultiplied.rgba.begin(), premultiplied.rgba.end());

    Bytes file = {'C', 'C', 'Z', '!'};
    putBe16(file, 0); // zlib
    putBe16(file, 2); // version
    putBe32(file, 0); // reserved
    putBe32(file, static_cast<std::uint32_t>(raw.size()));
    const Bytes compressed = deflateAll(raw);
    file.insert(file.end(), compressed.begin(), compressed.end());
    return file;
}

std::vector<std::uint8_t> pngFile(const Raster& premultiplied)
{
    Bytes straight(premultiplied.rgba.size());
    mw::PremultipliedAlpha::unpremultiply(premultiplied.rgba.data(), straight.data(), straight.size() / 4);
    return mw::PngWriter::encode(straight, premultiplied.width, premultiplied.height);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temporary = path + ".partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot rename " + temporary + " to " + path + ": " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

} // namespace atlas
