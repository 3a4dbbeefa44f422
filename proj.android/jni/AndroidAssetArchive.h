#pragma once

#include <jni.h>

#include <android/asset_manager.h>

#include <memory>
#include <utility>

#include "JniGlobalRef.h"
#include "engine/runtime/ResourceArchive.h"

/// The APK's assets as the engine's resource archive, read through the NDK
/// asset manager. Android builds only. The asset manager is thread-safe, so
/// worker threads may read too, and the last owner may be a worker: the
/// Java reference is then released on it (see JniGlobalRef).
class AndroidAssetArchive : public mw::ResourceArchive {
public:
    /// Takes a global reference to the Java AssetManager (keeping the native
    /// one alive) on env's thread; null when assets is not an AssetManager.
    static std::shared_ptr<AndroidAssetArchive> create(JNIEnv* env, jobject assets);

    AndroidAssetArchive(const AndroidAssetArchive&) = delete;
    AndroidAssetArchive& operator=(const AndroidAssetArchive&) = delete;

    bool hasFile(const std::string& name) const override;
    bool readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                  std::string& error) const override;

private:
    AndroidAssetArchive(JniGlobalRef javaAssets, AAssetManager* manager)
        : javaAssets_(std::move(javaAssets)), manager_(manager)
    {
    }

    JniGlobalRef javaAssets_; // keeps manager_ alive
    AAssetManager* manager_;
};
