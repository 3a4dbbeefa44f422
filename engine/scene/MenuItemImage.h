#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace mw {

/// A sprite menu item whose images are made from image files or from frames of
/// the shared sprite frame cache. An empty name means "no such image".
class MenuItemImage : public MenuItemSprite {
public:
    /// Images from stand-alone image files (through the texture cache).
    /// Null when the normal image cannot be loaded; a selected or disabled image
    /// that cannot be loaded is left out with a warning.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback = {});
    /// The same with frame names of the shared sprite frame cache.
    static MenuItemImage* createWithFrameNames(const std::string& normalFrame, const std::string& selectedFrame,
                                               const std::string& disabledFrame = "",
                                               MenuCallback callback = {});

protected:
    MenuItemImage() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
    using MenuItemSprite::init;
};

} // namespace mw
