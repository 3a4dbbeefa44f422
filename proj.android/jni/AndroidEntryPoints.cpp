// The entry points that exist only in Android builds of the library: the
// APK's asset manager as the resource archive.

#include <jni.h>

#include "AndroidAssetArchive.h"
#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

extern "C" {

/// The APK's assets hold the resources; called before the first native init.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeSetAssetManager(JNIEnv* env,
                                                                                                jclass,
                                                                                                jobject assets)
{
    std::shared_ptr<AndroidAssetArchive> archive = AndroidAssetArchive::create(env, assets);
    if (!archive) {
        MW_LOGE("no asset manager: the resources cannot be read");
        return;
    }
    mw::FileUtils::getInstance()->setResourceArchive(std::move(archive));
}

} // extern "C"
