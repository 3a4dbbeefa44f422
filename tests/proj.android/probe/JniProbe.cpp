// Natives of marblewick.driver.WorkerDriver: a native worker thread, as the
// texture loader or the feed has, that becomes the last owner of a Java
// reference through the library's own JniGlobalRef, drops it and ends.

#include <jni.h>

#include <memory>
#include <thread>

#include "JniGlobalRef.h"
#include "JniHostBridge.h"

extern "C" {

/// Hands the only owner of a global reference to object to a new thread,
/// which drops it and ends; true when dropping it attached the thread (it was
/// not before). Returns after the thread has ended.
JNIEXPORT jboolean JNICALL Java_marblewick_driver_WorkerDriver_releaseOnWorker(JNIEnv* env, jclass, jobject object)
{
    auto owner = std::make_shared<JniGlobalRef>(env, object);
    bool attachedBefore = true;
    bool attachedAfter = false;
    std::thread worker([owner = std::move(owner), &attachedBefore, &attachedAfter]() mutable {
        JavaVM* vm = JniHostBridge::getJavaVM();
        JNIEnv* workerEnv = nullptr;
        attachedBefore = vm->GetEnv(reinterpret_cast<void**>(&workerEnv), JNI_VERSION_1_4) == JNI_OK;
        owner.reset();
        attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&workerEnv), JNI_VERSION_1_4) == JNI_OK;
    });
    worker.join();
    return !attachedBefore && attachedAfter ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"
