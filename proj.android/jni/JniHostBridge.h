#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/runtime/HostBridge.h"

/// The host bridge on Android: static methods of the host's Java classes,
/// found with GetStaticMethodID and called through JNI on the calling thread
/// (attached to the Java VM on first use). Arguments must match the JNI
/// signature (I for an int, Ljava/lang/String; for a string); a call whose
/// arguments do not match is refused, as JNI would crash on it. A Java
/// exception thrown by a host method is logged and cleared.
class JniHostBridge : public mw::HostBridge {
public:
    /// The process's Java VM, handed over when the library loads.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's JNI environment (the thread is attached to the VM
    /// when it is not yet), or null without a VM.
    static JNIEnv* environment();

    JniHostBridge() = default;
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    std::optional<Method> findStaticMethod(const std::string& className, const std::string& methodName,
                                           const std::string& signature) override;
    mw::HostValue callStaticMethod(const Method& method, const std::vector<mw::HostValue>& args) override;

private:
    struct Entry {
        std::string className;
        std::string methodName;
        std::string signature;
        jclass javaClass = nullptr; // global reference
        jmethodID method = nullptr;
    };

    std::vector<Entry> entries_;
};
