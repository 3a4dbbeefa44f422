#include "engine/textures/Texture2D.h"

#include <atomic>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/textures/Image.h"

namespace mw {
namespace {

// Read by the texture cache on the main thread; atomic so any thread may set it.
std::atomic<bool> g_pvrPremultiplied{false};

bool validSize(int width, int height)
{
    return width >= 1 && height >= 1 && width <= Image::kMaxDimension && height <= Image::kMaxDimension;
}

} // namespace

Texture2D* Texture2D::createWithPixels(int width, int height, const std::uint8_t* rgba, bool premultiplied)
{
    if (!rgba || !validSize(width, height)) {
        MW_LOGE("texture of %d x %d pixels refused", width, height);
        return nullptr;
    }
    std::vector<std::uint8_t> copy(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    return createAutoreleased<Texture2D>(width, height, std::move(copy), premultiplied);
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t>&& rgba, bool premultiplied)
{
    return createAutoreleased<Texture2D>(width, height, std::move(rgba), premultiplied);
}

Texture2D* Texture2D::createWithImage(const std::string& fullPath, Image& image)
{
    return createAutoreleased<Texture2D>(fullPath, image);
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool premultiplied)
{
    g_pvrPremultiplied = premultiplied;
}

bool Texture2D::getPVRImagesHavePremultipliedAlpha()
{
    return g_pvrPremultiplied;
}

bool Texture2D::init(int width, int height, std::vector<std::uint8_t>&& rgba, bool premultiplied)
{
    if (!validSize(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        MW_LOGE("texture of %d x %d pixels refused (%zu bytes given)", width, height, rgba.size());
        return false;
    }
    pixelsWide_ = width;
    pixelsHigh_ = height;
    premultiplied_ = premultiplied;
    pixels_ = std::move(rgba);
    return upload(pixels_.data());
}

bool Texture2D::init(const std::string& fullPath, Image& image)
{
    if (!validSize(image.getWidth(), image.getHeight())) {
        MW_LOGE("texture of %d x %d pixels refused", image.getWidth(), image.getHeight());
        return false;
    }
    pixelsWide_ = image.getWidth();
    pixelsHigh_ = image.getHeight();
    premultiplied_ = image.hasPremultipliedAlpha() ||
                     (image.getFormat() == Image::Format::PvrCcz && getPVRImagesHavePremultipliedAlpha());
    file_ = fullPath;
    const bool uploaded = upload(image.getPixels().data());
    image.takePixels();
    return uploaded;
}

Texture2D::~Texture2D()
{
    Renderer* current = Director::getInstance()->getRenderer();
    if (name_ != 0 && renderer_ == current) {
        current->destroyTexture(name_);
    }
}

Size Texture2D::getContentSize() const
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Size pixels(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    return scale > 0.0f ? pixels / scale : pixels;
}

bool Texture2D::reload()
{
    if (file_.empty()) {
        return upload(pixels_.data());
    }
    Image image;
    if (!image.initWithFile(file_)) {
        return false;
    }
    if (image.getWidth() != pixelsWide_ || image.getHeight() != pixelsHigh_) {
        MW_LOGE("texture \"%s\" is now %d x %d pixels, not %d x %d", file_.c_str(), image.getWidth(),
                image.getHeight(), pixelsWide_, pixelsHigh_);
        return false;
    }
    return upload(image.getPixels().data());
}

bool Texture2D::upload(const std::uint8_t* rgba)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        MW_LOGE("no renderer to upload a texture to");
        return false;
    }
    const TextureId name = renderer->createTexture(pixelsWide_, pixelsHigh_, rgba, premultiplied_);
    if (name == 0) {
        MW_LOGE("the renderer refused a texture of %d x %d pixels", pixelsWide_, pixelsHigh_);
        return false;
    }
    renderer_ = renderer;
    name_ = name;
    return true;
}

} // namespace mw
