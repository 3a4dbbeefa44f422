#include "engine/textures/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/base/String.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace mw {
namespace {

/// Reads "{a,b}" and "{{a,b},{c,d}}" geometry strings; blanks are allowed anywhere.
class GeometryParser {
public:
    explicit GeometryParser(const std::string& text) : text_(text) {}

    bool pair(float& a, float& b)
    {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool end()
    {
        skipBlanks();
        return position_ == text_.size();
    }
    bool expect(char c)
    {
        skipBlanks();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

private:
    void skipBlanks()
    {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
            ++position_;
        }
    }
    bool number(float& value)
    {
        skipBlanks();
        const char* start = text_.c_str() + position_;
        char* stop = nullptr;
        value = std::strtof(start, &stop);
        if (stop == start || !std::isfinite(value)) {
            return false;
        }
        position_ += static_cast<std::size_t>(stop - start);
        return true;
    }

    const std::string& text_;
    std::size_t position_ = 0;
};

const String* firstString(const Dictionary& dict, const char* key, const char* alternative)
{
    const String* value = dict.valueForKey(key);
    return value ? value : dict.valueForKey(alternative);
}

bool parsePair(const String* text, float& a, float& b)
{
    GeometryParser parser(text->getString());
    return parser.pair(a, b) && parser.end();
}

bool parseRect(const String* text, Rect& rect)
{
    GeometryParser parser(text->getString());
    return parser.expect('{') && parser.pair(rect.origin.x, rect.origin.y) && parser.expect(',') &&
           parser.pair(rect.size.width, rect.size.height) && parser.expect('}') && parser.end();
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    if (fullPath.empty()) {
        MW_LOGE("frame list \"%s\" not found", plistName.c_str());
        return false;
    }
    if (lists_.count(fullPath) != 0) {
        return true;
    }
    RefPtr<Dictionary> list = PlistReader::readDictionaryFile(fullPath);
    if (!list) {
        return false;
    }
    const auto* metadata = dynamic_cast<const Dictionary*>(list->objectForKey("metadata"));
    const String* textureName = metadata ? metadata->valueForKey("textureFileName") : nullptr;
    if (!textureName || textureName->length() == 0) {
        MW_LOGE("frame list \"%s\" names no texture (metadata/textureFileName)", fullPath.c_str());
        return false;
    }
    const std::string texturePath = directoryOf(fullPath) + textureName->getString();
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        MW_LOGE("frame list \"%s\": texture \"%s\" did not load", fullPath.c_str(), texturePath.c_str());
        return false;
    }
    Loaded loaded;
    std::string error;
    if (!parseFrames(*list, texture, loaded, error)) {
        MW_LOGE("frame list \"%s\" rejected: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    auto& record = lists_[fullPath];
    for (auto& [name, frame] : loaded) {
        frames_[name] = frame;
        record.emplace_back(name, std::move(frame));
    }
    return true;
}

bool SpriteFrameCache::parseFrames(const Dictionary& list, Texture2D* texture, Loaded& out, std::string& error) const
{
    const auto* metadata = dynamic_cast<const Dictionary*>(list.objectForKey("metadata"));
    const String* formatText = metadata ? metadata->valueForKey("format") : nullptr;
    const int format = formatText ? formatText->intValue() : 0;
    if (format < 1 || format > 3) {
        error = formatString("format %s is not 1, 2 or 3", formatText ? formatText->getCString() : "(missing)");
        return false;
    }
    const auto* frames = dynamic_cast<const Dictionary*>(list.objectForKey("frames"));
    if (!frames) {
        error = "no \"frames\" dictionary";
        return false;
    }
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    for (const auto& [name, value] : *frames) {
        const auto* entry = dynamic_cast<const Dictionary*>(value.get());
        if (!entry) {
            error = "frame \"" + name + "\" is not a dictionary";
            return false;
        }
        Rect rect;
        const String* rectText = firstString(*entry, "frame", "textureRect");
        if (!rectText || !parseRect(rectText, rect)) {
            error = "frame \"" + name + "\" has no valid rectangle";
            return false;
        }
        const String* rotatedText = firstString(*entry, "rotated", "textureRotated");
        const bool rotated = format >= 2 && rotatedText && rotatedText->boolValue();
        Vec2 offset;
        if (const String* text = firstString(*entry, "offset", "spriteOffset"); text && !parsePair(text, offset.x, offset.y)) {
            error = "frame \"" + name + "\" has a malformed offset";
            return false;
        }
        Size source = rect.size;
        if (const String* text = firstString(*entry, "sourceSize", "spriteSourceSize");
            text && !parsePair(text, source.width, source.height)) {
            error = "frame \"" + name + "\" has a malformed source size";
            return false;
        }
        // A rotated frame occupies its height across and its width down.
        const float wide = rotated ? rect.size.height : rect.size.width;
        const float high = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x < 0 || rect.origin.y < 0 || wide < 0 || high < 0 || source.width < 0 ||
            source.height < 0 || rect.origin.x + wide > textureWide || rect.origin.y + high > textureHigh) {
            error = "frame \"" + name + "\" lies outside its texture";
            return false;
        }
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, rect, rotated, offset, source);
        out.emplace_back(name, frame);
        if (const auto* aliases = dynamic_cast<const Array*>(entry->objectForKey("aliases")); aliases && format == 3) {
            for (Ref* alias : *aliases) {
                if (const auto* aliasName = dynamic_cast<const String*>(alias)) {
                    out.emplace_back(aliasName->getString(), frame);
                }
            }
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    return !fullPath.empty() && lists_.count(fullPath) != 0;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName)
{
    removeList(FileUtils::getInstance()->fullPathForFilename(plistName));
}

void SpriteFrameCache::removeList(const std::string& fullPath)
{
    const auto list = lists_.find(fullPath);
    if (list == lists_.end()) {
        return;
    }
    for (const auto& [name, frame] : list->second) {
        const auto it = frames_.find(name);
        if (it != frames_.end() && it->second.get() == frame.get()) {
            frames_.erase(it);
        }
    }
    lists_.erase(list);
}

std::size_t SpriteFrameCache::removeUnusedSpriteFrames()
{
    // A frame's references held here: one per name it has in frames_ and one
    // per entry in its list's record; anything above that is a user's.
    std::unordered_map<const SpriteFrame*, unsigned int> cacheHeld;
    for (const auto& [name, frame] : frames_) {
        ++cacheHeld[frame.get()];
    }
    for (const auto& [path, loaded] : lists_) {
        for (const auto& [name, frame] : loaded) {
            ++cacheHeld[frame.get()];
        }
    }
    std::vector<std::string> unused;
    for (const auto& [path, loaded] : lists_) {
        const bool used = std::any_of(loaded.begin(), loaded.end(), [&cacheHeld](const auto& entry) {
            return entry.second->getReferenceCount() > cacheHeld[entry.second.get()];
        });
        if (!used) {
            unused.push_back(path);
        }
    }
    for (const std::string& path : unused) {
        removeList(path);
    }
    return unused.size();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) {
        frames_[name] = frame;
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    frames_.erase(name);
}

void SpriteFrameCache::removeAllSpriteFrames()
{
    frames_.clear();
    lists_.clear();
}

} // namespace mw
