/*
 * Creates, hands over and deletes one JNI global reference; the destructor and move assignment
 * both let go of theirs through release().
 */
#include "JniGlobalRef.h"

#include <utility>

#include "JniHostBridge.h"

JniGlobalRef::JniGlobalRef(JNIEnv* env, jobject object)
    : object_(env != nullptr && object != nullptr ? env->NewGlobalRef(object) : nullptr)
{
}

JniGlobalRef::~JniGlobalRef() { release(); }

JniGlobalRef& JniGlobalRef::operator=(JniGlobalRef&& other) noexcept
{
    if (this != &other) {
        // The reference held so far goes first, or overwriting object_ would leak it.
        release();
        object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
}

void JniGlobalRef::release()
{
    if (object_ == nullptr) {
        return;
    }
    if (JNIEnv* env = JniHostBridge::environment()) {
        env->DeleteGlobalRef(object_);
    }
    object_ = nullptr;
}
