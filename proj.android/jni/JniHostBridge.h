#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "JniGlobalRef.h"
#include "engine/runtime/HostBridge.h"

/// The host bridge on Android: static methods of the host's Java classes,
/// found with GetStaticMethodID and called through JNI on the calling thread
/// (attached to the Java VM on first use). Arguments must match the JNI
/// signature (I for an int, Z for an int read as false when 0 and true
/// otherwise, Ljava/lang/String; for a string); a call whose arguments do not
/// match is refused, as JNI would crash on it. A Java exception thrown by a
/// host method, or by making a string argument, is logged and cleared.
class JniHostBridge : public mw::HostBridge {
public:
    /// The process's Java VM, handed over when the library loads.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's JNI environment, or null without a VM. A thread
    /// the VM does not know yet (a native worker) is attached to it, named
    /// kAttachedThreadName, and detached again when it ends: the runtime
    /// aborts the process when a thread still attached exits.
    static JNIEnv* environment();
    /// The Java name of the threads environment() attached.
    static constexpr const char* kAttachedThreadName = "marblewick native";

    JniHostBridge() = default;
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
        JniGlobalRef javaClass;
        jmethodID method = nullptr;
    };

    std::vector<Entry> entries_;
};
