#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/runtime/OffFrameWork.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// Textures loaded from files, shared by file: each file is decoded and
/// uploaded once and kept (retained) until removed. Files are named as
/// FileUtils resolves them; the cache key is the full path.
///
/// Main thread only, except that `addImageAsync` decodes off the frame (an
/// OffFrameWork: a worker thread, or one picture a step between frames in a
/// page); the upload and the call-back happen on the main thread inside
/// `processAsyncResults`, which the director calls once per frame.
class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();

    /// The texture of fileName, loading it now when it is not cached yet.
    /// Null (and logged) when the file is missing or is no valid image.
    Texture2D* addImage(const std::string& fileName);

    /// Loads fileName in the background. callback runs on the main thread from
    /// a later `processAsyncResults` with the texture, or null on failure; it
    /// is always deferred, even when the texture is already cached.
    void addImageAsync(const std::string& fileName, Callback callback);

    /// Uploads what the worker decoded and runs the waiting call-backs, in
    /// request order. Called by the director once per frame.
    void processAsyncResults();
    /// Number of asynchronous requests whose call-back has not run yet.
    std::size_t getPendingAsyncCount() const { return callbacks_.size(); }

    /// The cached texture of fileName, or null; never loads.
    Texture2D* getTextureForKey(const std::string& fileName) const;
    /// Drops the cache's reference to texture / to the texture of fileName.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    /// Drops every texture that nothing but this cache holds (no sprite, frame
    /// or other owner retains it); returns how many went. The director runs
    /// it, after the sprite frame cache's own sweep, whenever a scene has
    /// replaced another.
    std::size_t removeUnusedTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

    /// Uploads every cached texture again, after the rendering context was lost.
    void reloadAllTextures();

private:
    struct Request {
        std::uint64_t id;
        std::string fullPath;
    };
    struct Result {
        std::uint64_t id = 0;
        std::string fullPath;
        bool decoded = false;
        Image image;
        std::string error;
    };

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    Texture2D* upload(const std::string& fullPath, Image& image);
    /// The worker: decodes the waiting requests one by one until none is left.
    void decodeRequests();

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::uint64_t, Callback> callbacks_; // main thread only
    std::map<std::uint64_t, Result> completed_;   // main thread only: answers waiting their turn
    std::uint64_t nextRequestId_ = 1;

    std::mutex mutex_; // guards everything below but the worker
    std::deque<Request> requests_;
    std::vector<Result> results_;
    bool decoding_ = false; // a worker runs and will take the next request
    bool stopping_ = false;
    OffFrameWork worker_; // last: joined before the fields it uses go
};

} // namespace mw
