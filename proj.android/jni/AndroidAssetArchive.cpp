#include "AndroidAssetArchive.h"

#include <android/asset_manager_jni.h>

std::shared_ptr<AndroidAssetArchive> AndroidAssetArchive::create(JNIEnv* env, jobject assets)
{
    if (env == nullptr || assets == nullptr) {
        return nullptr;
    }
    JniGlobalRef global(env, assets);
    AAssetManager* manager = AAssetManager_fromJava(env, global.get());
    if (manager == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<AndroidAssetArchive>(new AndroidAssetArchive(std::move(global), manager));
}

bool AndroidAssetArchive::hasFile(const std::string& name) const
{
    // Folders do not open as assets, so this is true for files alone.
    AAsset* asset = AAssetManager_open(manager_, name.c_str(), AASSET_MODE_UNKNOWN);
    if (asset == nullptr) {
        return false;
    }
    AAsset_close(asset);
    return true;
}

bool AndroidAssetArchive::readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                                   std::string& error) const
{
    AAsset* asset = AAssetManager_open(manager_, name.c_str(), AASSET_MODE_BUFFER);
    if (asset == nullptr) {
        error = "no such asset";
        return false;
    }
    const off64_t length = AAsset_getLength64(asset);
    bool ok = length >= 0 && static_cast<std::uint64_t>(length) <= maxBytes;
    if (!ok) {
        error = "over the size limit";
    } else {
        data.resize(static_cast<std::size_t>(length));
        std::size_t filled = 0;
        while (ok && filled < data.size()) {
            const int n = AAsset_read(asset, data.data() + filled, data.size() - filled);
            if (n < 0) {
                error = "read error";
                ok = false;
            } else if (n == 0) {
                data.resize(filled);
                break;
            } else {
                filled += static_cast<std::size_t>(n);
            }
        }
    }
    AAsset_close(asset);
    return ok;
}
