/*
 * Builds sprite menu items from image names. The public creators differ only in the function they
 * pass for turning a name into a sprite, from a file or from a cached frame; makeItem then applies
 * the same rules to both, and the finished sprites go to the base class's init.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace mw {

namespace {

using SpriteMaker = Sprite* (*)(const std::string&);

Sprite* fromFile(const std::string& name)
{
    return Sprite::create(name);
}

Sprite* fromFrame(const std::string& name)
{
    return Sprite::createWithSpriteFrameName(name);
}

/// The optional image called name, or null (with a warning when named but missing).
Sprite* optionalImage(SpriteMaker make, const std::string& name)
{
    // An empty name returns before the maker is called, so it costs no lookup and logs nothing.
    if (name.empty()) {
        return nullptr;
    }
    Sprite* sprite = make(name);
    if (!sprite) {
        MW_LOGW("MenuItemImage: image \"%s\" is missing; the item goes without it", name.c_str());
    }
    return sprite;
}

MenuItemImage* makeItem(SpriteMaker make, const std::string& normal, const std::string& selected,
                        const std::string& disabled, MenuCallback callback)
{
    // The normal image is made first, so when it is missing the other two are never loaded. An
    // empty normal name is not treated specially: it goes to the maker like any other.
    Sprite* normalImage = make(normal);
    if (!normalImage) {
        MW_LOGW("MenuItemImage: normal image \"%s\" is missing", normal.c_str());
        return nullptr;
    }
    // A null from optionalImage is passed on as it is; the sprite item takes it as having no such
    // image and shows the normal one instead.
    return createAutoreleased<MenuItemImage>(normalImage, optionalImage(make, selected),
                                             optionalImage(make, disabled), std::move(callback));
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback)
{
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback)
{
    return makeItem(fromFile, normalFile, selectedFile, disabledFile, std::move(callback));
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normalFrame,
                                                   const std::string& selectedFrame,
                                                   const std::string& disabledFrame, MenuCallback callback)
{
    return makeItem(fromFrame, normalFrame, selectedFrame, disabledFrame, std::move(callback));
}

} // namespace mw
