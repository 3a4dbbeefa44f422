#pragma once

#include <jni.h>

#include <android/asset_manager.h>

#include <memory>

#include "engine/runtime/ResourceArchive.h"

/// The APK's assets as the engine's resource archive, read through the NDK
/// asset manager. Android builds only. The asset manager is thread-safe, so
/// worker threads may read too.
class AndroidAssetArchive : public mw::ResourceArchive {
public:
    /// Takes a global reference to the Java AssetManager (keeping the native
    /// one alive) on env's thread; null when assets is not an AssetManager.
    static std::shared_ptr<AndroidAssetArchive> create(JNIEnv* env, jobject assets);

    ~AndroidAssetArchive() override;
    AndroidAssetArchive(const AndroidAssetArchive&) = delete;
    AndroidAssetArchive& operator=(const AndroidAssetArchive&) = delete;

    bool hasFile(const std::string& name) const override;
    bool readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                  std::string& error) const override;

private:
    AndroidAssetArchive(jobject javaAssets, AAssetManager* manager) : javaAssets_(javaAssets), manager_(manager) {}

    jobject javaAssets_; // global reference
    AAssetManager* manager_;
};
