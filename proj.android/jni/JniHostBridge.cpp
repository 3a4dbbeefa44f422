#include "JniHostBridge.h"

#include "engine/base/Log.h"

namespace {

JavaVM* g_javaVM = nullptr;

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
    // Android's jni.h takes JNIEnv** here, the JDK's void**.
#ifdef __ANDROID__
    JNIEnv** attached = &env;
#else
    void** attached = reinterpret_cast<void**>(&env);
#endif
    if (g_javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_EDETACHED &&
        g_javaVM->AttachCurrentThread(attached, nullptr) != JNI_OK) {
        return nullptr;
    }
    return env;
}

JniHostBridge::~JniHostBridge()
{
    JNIEnv* env = environment();
    for (Entry& entry : entries_) {
        if (env != nullptr && entry.javaClass != nullptr) {
            env->DeleteGlobalRef(entry.javaClass);
        }
    }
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
        entries_.push_back({className, methodName, signature, static_cast<jclass>(env->NewGlobalRef(local)), method});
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
    for (std::size_t i = 0; i < args.size() && matches; ++i) {
        if (const int* number = std::get_if<int>(&args[i]); number != nullptr && parameters[i] == "I") {
            values[i].i = *number;
        } else if (const std::string* text = std::get_if<std::string>(&args[i]);
                   text != nullptr && parameters[i] == kStringType) {
            jstring string = env->NewStringUTF(text->c_str());
            locals.push_back(string);
            values[i].l = string;
        } else {
            matches = false;
        }
    }
    mw::HostValue answer;
    if (!matches) {
        MW_LOGW("JNI: %s %s: arguments do not match", entry.methodName.c_str(), entry.signature.c_str());
    } else if (result == "V") {
        env->CallStaticVoidMethodA(entry.javaClass, entry.method, values.data());
    } else if (result == "I") {
        answer = static_cast<int>(env->CallStaticIntMethodA(entry.javaClass, entry.method, values.data()));
    } else if (result == "Z") {
        answer = env->CallStaticBooleanMethodA(entry.javaClass, entry.method, values.data()) ? 1 : 0;
    } else if (result[0] == 'L' || result[0] == '[') {
        jobject object = env->CallStaticObjectMethodA(entry.javaClass, entry.method, values.data());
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
