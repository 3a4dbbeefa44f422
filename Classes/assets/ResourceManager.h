#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

namespace mw {
class Animation;
class Dictionary;
class String;
class Texture2D;
} // namespace mw

/// The game's logical resource names: no screen names an image, frame, sound
/// or position itself, it asks for a key here.
///
/// Two property lists, read once when the manager is created and never changed:
/// "ResourcesMapping.plist" maps each key to a frame name, a file name or a
/// frame-name pattern with one integer conversion; "gameitemposition.plist"
/// maps position keys to "x,y" in design points. A missing or unreadable list
/// is an empty one: every lookup then finds nothing.
///
/// Main thread only.
class ResourceManager : public mw::Ref {
public:
    /// The process-wide manager, created (and both lists loaded through
    /// FileUtils) on the first call; it lives until the process ends.
    static ResourceManager* defaultResourceManager();

    /// An autoreleased manager over other lists (for tools and tests).
    static ResourceManager* createWithFiles(const std::string& resourceMapFile, const std::string& positionFile);

    /// The resource map's value for key, or null when the key is absent. The
    /// string belongs to the map: read it at once, never release it.
    mw::String* getResourceName(const std::string& key) const;
    /// The same lookup as `getResourceName` (the very same object), under the
    /// name the sound player uses.
    mw::String* getMusicName(const std::string& key) const;
    /// The value under name + "_plist" (isFrameList) or name + "_img"; null when
    /// that exact key is absent. Owned by the map, as above.
    mw::String* getTexturePackageName(bool isFrameList, const std::string& name) const;

    /// The position under key, in design points: the text before the first
    /// comma is x, the text after it (up to any further comma) is y, each read
    /// as the C library reads a decimal (leading blanks skipped, trailing junk
    /// ignored, no number gives 0). (0, 0) when the key is absent or its value
    /// is not text.
    mw::Vec2 getItemPosition(const std::string& key) const;

    /// A new autoreleased string "<prefix>_<index>.png".
    static mw::String* getAnimationFrameName(const char* prefix, int index);
    /// A new autoreleased animation of the cached sprite frames named
    /// `getAnimationFrameName(prefix, i)` for i = first … last in order; frames
    /// missing from the cache are left out, and first > last gives no frame.
    /// The delay per frame is 0; the caller sets it.
    static mw::Animation* getAnimationFrames(const char* prefix, int first, int last);

    /// Loads the frame list frameList into the shared sprite-frame cache (once),
    /// then returns the texture of its frame frameName (owned by the cache), or
    /// null when that frame is missing.
    mw::Texture2D* getTextureFromPackage(const std::string& frameName, const std::string& frameList) const;

private:
    ResourceManager();
    ~ResourceManager() override;
    bool init(const std::string& resourceMapFile, const std::string& positionFile);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    mw::RefPtr<mw::Dictionary> resources_;
    mw::RefPtr<mw::Dictionary> positions_;
};
