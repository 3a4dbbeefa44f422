#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"

namespace mw {
namespace {

bool decodeFile(const std::string& fullPath, Image& image, std::string& error)
{
    const std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.empty()) {
        error = "the file could not be read";
        return false;
    }
    return image.initWithData(data.data(), data.size(), &error);
}

} // namespace

TextureCache* TextureCache::getInstance()
{
    static TextureCache instance;
    return &instance;
}

TextureCache::TextureCache()
{
    // Textures released at exit reach both; make sure they are built first, so
    // they are torn down after this cache.
    Director::getInstance();
    FileUtils::getInstance();
}

TextureCache::~TextureCache()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    worker_.join();
}

Texture2D* TextureCache::addImage(const std::string& fileName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (fullPath.empty()) {
        MW_LOGE("texture \"%s\" not found", fileName.c_str());
        return nullptr;
    }
    if (const auto it = textures_.find(fullPath); it != textures_.end()) {
        return it->second.get();
    }
    Image image;
    std::string error;
    if (!decodeFile(fullPath, image, error)) {
        MW_LOGE("texture \"%s\" rejected: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return upload(fullPath, image);
}

Texture2D* TextureCache::upload(const std::string& fullPath, Image& image)
{
    Texture2D* texture = Texture2D::createWithImage(fullPath, image);
    if (!texture) {
        MW_LOGE("texture \"%s\" could not be uploaded", fullPath.c_str());
        return nullptr;
    }
    textures_[fullPath] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& fileName, Callback callback)
{
    const std::uint64_t id = nextRequestId_++;
    callbacks_[id] = std::move(callback);
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    std::lock_guard lock(mutex_);
    if (fullPath.empty() || textures_.count(fullPath) != 0) {
        // Nothing to decode: answer at the next frame like every other request.
        Result result;
        result.id = id;
        result.fullPath = fullPath.empty() ? fileName : fullPath;
        result.error = fullPath.empty() ? "not found" : "";
        results_.push_back(std::move(result));
        return;
    }
    requests_.push_back({id, fullPath});
    if (decoding_) {
        return;
    }
    // The last worker has said it takes no more: it is ending, so this join is short.
    decoding_ = worker_.start([this] { decodeRequests(); });
    if (!decoding_) {
        Result result;
        result.id = id;
        result.fullPath = fullPath;
        result.error = "no worker to decode it";
        requests_.pop_back();
        results_.push_back(std::move(result));
    }
}

void TextureCache::decodeRequests()
{
    std::unique_lock lock(mutex_);
    while (!stopping_ && !requests_.empty()) {
        Request request = std::move(requests_.front());
        requests_.pop_front();
        lock.unlock();
        Result result;
        result.id = request.id;
        result.fullPath = request.fullPath;
        result.decoded = decodeFile(request.fullPath, result.image, result.error);
        lock.lock();
        results_.push_back(std::move(result));
        lock.unlock();
        // One picture a step where the work runs between frames.
        OffFrameWork::pause();
        lock.lock();
    }
    decoding_ = false;
}

void TextureCache::processAsyncResults()
{
    {
        std::lock_guard lock(mutex_);
        for (Result& result : results_) {
            completed_.emplace(result.id, std::move(result));
        }
        results_.clear();
    }
    // Answer in request order: a quick answer waits for the slower ones asked before it.
    while (!callbacks_.empty()) {
        const auto done = completed_.find(callbacks_.begin()->first);
        if (done == completed_.end()) {
            break;
        }
        Result result = std::move(done->second);
        completed_.erase(done);
        Texture2D* texture = getTextureForKey(result.fullPath);
        if (!texture && result.decoded) {
            texture = upload(result.fullPath, result.image);
        }
        if (!texture) {
            MW_LOGE("texture \"%s\" failed to load in the background: %s", result.fullPath.c_str(),
                    result.error.c_str());
        }
        Callback callback = std::move(callbacks_.begin()->second);
        callbacks_.erase(callbacks_.begin());
        if (callback) {
            callback(texture);
        }
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const
{
    const std::string fullPath = fileName.empty() || fileName.front() == '/'
                                     ? fileName
                                     : FileUtils::getInstance()->fullPathForFilename(fileName);
    const auto it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            RefPtr<Texture2D> old = std::move(it->second);
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName)
{
    removeTexture(getTextureForKey(fileName));
}

void TextureCache::removeAllTextures()
{
    std::unordered_map<std::string, RefPtr<Texture2D>> old;
    old.swap(textures_);
}

std::size_t TextureCache::removeUnusedTextures()
{
    std::vector<RefPtr<Texture2D>> unused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(std::move(it->second));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    return unused.size();
}

void TextureCache::reloadAllTextures()
{
    for (auto& entry : textures_) {
        if (!entry.second->reload()) {
            MW_LOGE("texture \"%s\" could not be uploaded again", entry.first.c_str());
        }
    }
}

} // namespace mw
