#include "JniHostBridge.h"

#include <pthread.h>

#include "engine/base/Log.h"

namespace {

JavaVM* g_javaVM = nullptr;

// Holds, on every thread environment() attached, a value whose destructor
// detaches the thread as it ends.
pthread_key_t g_attachedKey;
pthread_once_t g_attachedKeyOnce = PTHREAD_ONCE_INIT;
bool g_attachedKeyMade = false;

void detachEndingThread(void*)
{
    if (g_javaVM != nullptr) {
        g_javaVM->DetachCurrentThread();
    }
}

void makeAttachedKey() { g_attachedKeyMade = pthread_key_create(&g_attachedKey, detachEndingThread) == 0; }

constexpr const char* kStringType = "Ljava/lang/String;";

// Splits "(ILjava/lang/String;)V" into parameter types ("I",
// "Ljava/lang/String;") and the result type ("V"); false when malformed.
bool splitSignature(const std::string& signature, std::vector<std::string>& parameters, std::string& result)
{
    if (signature.empty() || signature[0] != '(') {
        return false;
    }
    parameters.clear();
    std::size_t i = 1;
    const auto oneType = [&signature](std::size_t& at) -> std::string {
        const std::size_t start = at;
        while (at < signature.size() && signature[at] == '[') {
            ++at;
        }
        if (at >= signature.size()) {
            return "";
        }
        if (signature[at] == 'L') {
            const std::size_t end = signature.find(';', at);
            if (end == std::string::npos) {
                return "";
            }
            at = end + 1;
        } else {
            ++at;
        }
        return signature.substr(start, at - start);
    };
    while (i < signature.size() && signature[i] != ')') {
        std::string type = oneType(i);
        if (type.empty()) {
            return false;
        }
        parameters.push_back(std::move(type));
    }
    if (i >= signature.size()) {
        return false;
    }
    ++i;
    result = oneType(i);
    return !result.empty() && i == signature.size();
}

void clearException(JNIEnv* env, const char* what)
{
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        MW_LOGW("JNI: exception in %s", what);
    }
}

} // namespace

void JniHostBridge::setJavaVM(JavaVM* vm) { g_javaVM = vm; }

JavaVM* JniHostBridge::getJavaVM() { return g_javaVM; }

JNIEnv* JniHostBridge::environment()
{
    if (g_javaVM == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint state = g_javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (state == JNI_OK) {
        return env;
    }
    if (state != JNI_EDETACHED) {
        return nullptr;
    }
    // A thread attached here must be detached as it ends; one that could not
    // be is not attached at all.
    pthread_once(&g_attachedKeyOnce, makeAttachedKey);
    if (!g_attachedKeyMade) {
        MW_LOGE("JNI: no thread key to detach threads with: this thread is not attached");
        return nullptr;
    }
    // Android's jni.h takes JNIEnv** and a const name, the JDK's void** and a
    // char* (which the JDK only reads).
    JavaVMAttachArgs arguments{JNI_VERSION_1_4, const_cast<char*>(kAttachedThreadName), nullptr};
#ifdef __ANDROID__
    JNIEnv** attached = &env;
#else
    void** attached = reinterpret_cast<void**>(&env);
#endif
    if (g_javaVM->AttachCurrentThread(attached, &arguments) != JNI_OK) {
        return nullptr;
    }
    if (pthread_setspecific(g_attachedKey, env) != 0) {
        g_javaVM->DetachCurrentThread();
        MW_LOGE("JNI: the thread could not be marked for detaching: it is not attached");
        return nullptr;
    }
    return env;
}

std::optional<mw::HostBridge::Method> JniHostBridge::findStaticMethod(const std::string& className,
                                                                      const std::string& methodName,
                                                                      const std::string& signature)
{
    JNIEnv* env = environment();
    if (env == nullptr) {
        MW_LOGW("JNI: no Java VM to find %s.%s", className.c_str(), methodName.c_str());
        return std::nullopt;
    }
    // A failed look-up throws NoClassDefFoundError or NoSuchMethodError: an
    // answer here, not a fault, so it is cleared without a stack trace.
    jclass local = env->FindClass(className.c_str());
    if (env->ExceptionCheck() || local == nullptr) {
        env->ExceptionClear();
        MW_LOGW("JNI: no class %s", className.c_str());
        return std::nullopt;
    }
    jmethodID method = env->GetStaticMethodID(local, methodName.c_str(), signature.c_str());
    if (env->ExceptionCheck() || method == nullptr) {
        env->ExceptionClear();
        MW_LOGW("JNI: no %s.%s %s", className.c_str(), methodName.c_str(), signature.c_str());
        env->DeleteLocalRef(local);
        return std::nullopt;
    }
    // The same method found again reuses its slot, so repeated look-ups stay small.
    std::size_t slot = 0;
    while (slot < entries_.size() && !(entries_[slot].className == className &&
                                       entries_[slot].methodName == methodName &&
                                       entries_[slot].signature == signature)) {
        ++slot;
    }
    if (slot == entries_.size()) {
        entries_.push_back({className, methodName, signature, JniGlobalRef(env, local), method});
    } else {
        entries_[slot].method = method;
    }
    env->DeleteLocalRef(local);
    return Method{static_cast<int>(slot)};
}

mw::HostValue JniHostBridge::callStaticMethod(const Method& method, const std::vector<mw::HostValue>& args)
{
    JNIEnv* env = environment();
    if (env == nullptr || method.id < 0 || static_cast<std::size_t>(method.id) >= entries_.size()) {
        return {};
    }
    const Entry& entry = entries_[static_cast<std::size_t>(method.id)];
    std::vector<std::string> parameters;
    std::string result;
    if (!splitSignature(entry.signature, parameters, result) || parameters.size() != args.size()) {
        MW_LOGW("JNI: %s %s called with %zu arguments", entry.methodName.c_str(), entry.signature.c_str(), args.size());
        return {};
    }
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    bool matches = true;
    bool stringsMade = true;
    for (std::size_t i = 0; i < args.size() && matches && stringsMade; ++i) {
        const int* number = std::get_if<int>(&args[i]);
        const std::string* text = std::get_if<std::string>(&args[i]);
        if (number != nullptr && parameters[i] == "I") {
            values[i].i = *number;
        } else if (number != nullptr && parameters[i] == "Z") {
            values[i].z = *number != 0 ? JNI_TRUE : JNI_FALSE;
        } else if (text != nullptr && parameters[i] == kStringType) {
            // Null when out of memory, with an OutOfMemoryError pending.
            values[i].l = env->NewStringUTF(text->c_str());
            stringsMade = values[i].l != nullptr;
            if (stringsMade) {
                locals.push_back(values[i].l);
            }
        } else {
            matches = false;
        }
    }
    const jclass javaClass = static_cast<jclass>(entry.javaClass.get());
    mw::HostValue answer;
    if (!matches) {
        MW_LOGW("JNI: %s %s: arguments do not match", entry.methodName.c_str(), entry.signature.c_str());
    } else if (!stringsMade) {
        MW_LOGW("JNI: %s: a string argument could not be made; not called", entry.methodName.c_str());
    } else if (result == "V") {
        env->CallStaticVoidMethodA(javaClass, entry.method, values.data());
    } else if (result == "I") {
        answer = static_cast<int>(env->CallStaticIntMethodA(javaClass, entry.method, values.data()));
    } else if (result == "Z") {
        answer = env->CallStaticBooleanMethodA(javaClass, entry.method, values.data()) ? 1 : 0;
    } else if (result[0] == 'L' || result[0] == '[') {
        jobject object = env->CallStaticObjectMethodA(javaClass, entry.method, values.data());
        if (object != nullptr && result == kStringType && !env->ExceptionCheck()) {
            jstring string = static_cast<jstring>(object);
            if (const char* chars = env->GetStringUTFChars(string, nullptr)) {
                answer = std::string(chars);
                env->ReleaseStringUTFChars(string, chars);
            }
        }
        if (object != nullptr) {
            locals.push_back(object);
        }
    } else {
        MW_LOGW("JNI: %s returns %s, which the bridge does not read", entry.methodName.c_str(), result.c_str());
    }
    clearException(env, entry.methodName.c_str());
    for (jobject local : locals) {
        env->DeleteLocalRef(local);
    }
    return answer;
}
