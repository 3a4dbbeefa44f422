#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/textures/SpriteFrame.h"

namespace mw {

class Dictionary;

/// The shared table of sprite frames by name, filled from atlas frame lists.
///
/// A frame list is an XML property list in the common texture-packer layout:
/// "frames" maps each frame name to its geometry, "metadata" holds "format"
/// (1, 2 or 3) and "textureFileName" (the texture, in the list's folder).
/// Geometry, in texture pixels: "frame" (or "textureRect") "{{x,y},{w,h}}"
/// with y down from the texture's top; "rotated" (or "textureRotated");
/// "offset" (or "spriteOffset") "{x,y}", y up; "sourceSize" (or
/// "spriteSourceSize") "{w,h}"; format 3 may list "aliases", extra names of
/// the same frame.
///
/// Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loads the frame list plistName (resolved through FileUtils) and its
    /// texture, and adds every frame. Loading a list already loaded does
    /// nothing. A malformed list (bad geometry, a frame outside its texture,
    /// an unknown format) or a missing texture adds nothing and returns false;
    /// the reason is logged.
    bool addSpriteFramesWithFile(const std::string& plistName);
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const;

    /// The frame called name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    /// Removes the frames plistName added (those not since replaced under the
    /// same name by another list or `addSpriteFrame`).
    void removeSpriteFramesFromFile(const std::string& plistName);

    /// Adds (retains) frame under name, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    /// Removes every loaded list none of whose frames is used outside this
    /// cache (no sprite or animation holds one), so that a later
    /// `addSpriteFramesWithFile` loads it whole again; frames added one by one
    /// stay. Returns how many lists went. Their textures are left to
    /// `TextureCache::removeUnusedTextures`.
    std::size_t removeUnusedSpriteFrames();
    /// Forgets every frame and every loaded list.
    void removeAllSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    using Loaded = std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>;

    SpriteFrameCache() = default;
    bool parseFrames(const Dictionary& list, Texture2D* texture, Loaded& out, std::string& error) const;
    void removeList(const std::string& fullPath);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Per loaded list (full path): the frames it added, to take back on removal.
    std::unordered_map<std::string, Loaded> lists_;
};

} // namespace mw
