#pragma once

#include <jni.h>

/// Owns one JNI global reference and deletes it when destroyed, on whatever
/// thread that happens: a native worker that drops the last owner is
/// attached to the VM for it by JniHostBridge::environment(), which detaches
/// the worker again when it ends. Without a VM the reference is left alone.
class JniGlobalRef {
public:
    JniGlobalRef() = default;
    /// A new global reference to object (null stays null), made on env's thread.
    JniGlobalRef(JNIEnv* env, jobject object);
    ~JniGlobalRef();
    JniGlobalRef(JniGlobalRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    JniGlobalRef& operator=(JniGlobalRef&& other) noexcept;
    JniGlobalRef(const JniGlobalRef&) = delete;
    JniGlobalRef& operator=(const JniGlobalRef&) = delete;

    /// The referenced object, valid on every thread while this lives; null when none.
    jobject get() const { return object_; }

private:
    void release();

    jobject object_ = nullptr;
};
