#pragma once

#include <initializer_list>
#include <string>

#include "engine/math/Vec2.h"
#include "engine/scene/MenuItem.h"

namespace mw {
class Animation;
class MenuItemSprite;
class Node;
class Sprite;
} // namespace mw

/// The game's one factory of sprites and menu items: nodes built from
/// `ResourceManager` keys, of atlas frames, placed at named positions (design
/// points). Frames come from the shared sprite-frame cache, so the screen loads
/// its atlases first.
///
/// A missing picture never stops a screen: for a key or frame that is missing
/// the factory logs a warning and returns a stand-in that draws nothing (an
/// empty sprite; a button with an empty image, which keeps its position and
/// action but, having no size, cannot be touched). Set-ups that cannot do
/// without their picture ask `hasFrame` first.
class ResourceItems {
public:
    /// The frame or file name behind key; empty when the key is absent.
    static std::string name(const std::string& key);
    /// The position under key, design points; (0, 0) when absent.
    static mw::Vec2 position(const std::string& key);
    /// The centre of the visible area, design points.
    static mw::Vec2 visibleCentre();

    /// True when imageKey names a frame that is in the frame cache; false (with
    /// a warning) when it does not.
    static bool hasFrame(const std::string& imageKey);
    /// A new autoreleased sprite of the frame behind imageKey; never null.
    static mw::Sprite* sprite(const std::string& imageKey);
    /// As `sprite`, placed at position and added to parent (not null) at z.
    static mw::Sprite* addSprite(mw::Node* parent, const std::string& imageKey, const mw::Vec2& position, int z);
    /// A new autoreleased menu item of the frames behind normalKey and
    /// selectedKey (left out when missing), at the position under positionKey;
    /// never null.
    static mw::MenuItemSprite* item(const std::string& normalKey, const std::string& selectedKey,
                                    const std::string& positionKey, mw::MenuCallback callback);
    /// Gives item the frames behind normalKey and selectedKey (a missing frame keeps the old image).
    static void setImages(mw::MenuItemSprite* item, const std::string& normalKey, const std::string& selectedKey);

    /// A new autoreleased animation of the frames behind keys, in order,
    /// delaySeconds each; frames that cannot be found are left out (with a warning).
    static mw::Animation* animation(std::initializer_list<std::string> keys, float delaySeconds);
    /// Loads the frame list atlasPlist unless the frame behind imageKey is
    /// already in the frame cache (the tutorial's pictures share one atlas
    /// that only some screens load).
    static void loadAtlasFor(const std::string& imageKey, const std::string& atlasPlist);
    /// Loads the shared buttons' atlas ("commonItems"); every screen that uses
    /// those buttons loads it, so none depends on another having been shown.
    static void loadCommonItems();

private:
    ResourceItems() = delete;
};
