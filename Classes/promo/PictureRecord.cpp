#include "promo/PictureRecord.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/runtime/FileUtils.h"

#include "promo/FeedReader.h"
#include "promo/HttpGet.h"

bool PictureRecord::read(const std::string& path, std::set<std::string>& names)
{
    names.clear();
    std::vector<std::uint8_t> bytes;
    // Never longer than the feed that named the pictures.
    if (mw::FileUtils::readRegularFile(path, TransferLimits::feed().maxBytes, bytes) != mw::FileUtils::ReadStatus::Read) {
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string name = text.substr(start, end - start);
        // The file is outside input: a line naming anything but a plain
        // picture (a save, a path) must not become something to remove.
        if (!name.empty() && FeedReader::pictureFileName(name) == name) {
            names.insert(name);
        }
        start = end + 1;
    }
    return true;
}

bool PictureRecord::write(const std::string& path, const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += name + '\n';
    }
    return mw::FileUtils::writeFileAtomically(path, text.data(), text.size());
}
