// The entry points that exist only in Android builds of the library: the
// APK's asset manager as the resource archive.

#include <jni.h>

#include "AndroidAssetArchive.h"
#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

namespace {

// The archive the resources are read from now, held here as well as by
// FileUtils. This holder is never destroyed, so the destructors that run at
// exit (FileUtils's among them) never release the archive and make no JNI
// call then; a replaced archive is released here, on the UI thread, or by the
// worker still reading it, which is attached for it and detached as it ends.
std::shared_ptr<AndroidAssetArchive>& currentArchive()
{
    static auto* const archive = new std::shared_ptr<AndroidAssetArchive>();
    return *archive;
}

} // namespace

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
    mw::FileUtils::getInstance()->setResourceArchive(archive);
    currentArchive() = std::move(archive);
}

} // extern "C"
