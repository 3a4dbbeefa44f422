#include "JniAudioEngine.h"

#include <algorithm>
#include <cstring>

#include "JniHostBridge.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kPathVoid = "(Ljava/lang/String;)V";

jvalue intValue(jint i)
{
    jvalue value;
    value.i = i;
    return value;
}

jvalue booleanValue(bool b)
{
    jvalue value;
    value.z = b ? JNI_TRUE : JNI_FALSE;
    return value;
}

jvalue floatValue(float f)
{
    jvalue value;
    value.f = f;
    return value;
}

// Logs and clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env, const char* what)
{
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    MW_LOGW("audio: exception in %s", what);
    return true;
}

} // namespace

JniAudioEngine::JniAudioEngine(std::string hostClass) : hostClass_(std::move(hostClass)) {}

jmethodID JniAudioEngine::method(JNIEnv* env, const char* name, const char* signature)
{
    if (class_.get() == nullptr && !classMissing_) {
        jclass local = env->FindClass(hostClass_.c_str());
        if (clearException(env, "FindClass") || local == nullptr) {
            classMissing_ = true;
            MW_LOGW("audio: no host class %s; sound is off", hostClass_.c_str());
            return nullptr;
        }
        class_ = JniGlobalRef(env, local);
        env->DeleteLocalRef(local);
    }
    if (class_.get() == nullptr) {
        return nullptr;
    }
    const std::string key = std::string(name) + signature;
    if (const auto found = methods_.find(key); found != methods_.end()) {
        return found->second;
    }
    jmethodID id = env->GetStaticMethodID(hostClass(), name, signature);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        id = nullptr;
    }
    if (id == nullptr) {
        MW_LOGW("audio: the host has no %s.%s %s; skipped", hostClass_.c_str(), name, signature);
    }
    methods_.emplace(key, id);
    return id;
}

jint JniAudioEngine::call(const char* name, const char* signature, const std::string* path,
                          std::vector<jvalue> args)
{
    JNIEnv* env = JniHostBridge::environment();
    if (env == nullptr) {
        return 0;
    }
    jmethodID id = method(env, name, signature);
    if (id == nullptr) {
        return 0;
    }
    jstring text = nullptr;
    if (path != nullptr) {
        text = env->NewStringUTF(path->c_str());
        if (clearException(env, name) || text == nullptr) {
            return 0;
        }
        jvalue first;
        first.l = text;
        args.insert(args.begin(), first);
    }
    jint result = 0;
    const bool returnsInt = signature[std::strlen(signature) - 1] == 'I';
    if (returnsInt) {
        result = env->CallStaticIntMethodA(hostClass(), id, args.data());
    } else {
        env->CallStaticVoidMethodA(hostClass(), id, args.data());
    }
    if (clearException(env, name)) {
        result = 0;
    }
    if (text != nullptr) {
        env->DeleteLocalRef(text);
    }
    return result;
}

void JniAudioEngine::preloadEffect(const std::string& path) { call("preloadEffect", kPathVoid, &path, {}); }

unsigned int JniAudioEngine::playEffect(const std::string& path, bool loop)
{
    const jint stream = call("playEffect", "(Ljava/lang/String;Z)I", &path, {booleanValue(loop)});
    return stream > 0 ? static_cast<unsigned int>(stream) : 0;
}

void JniAudioEngine::stopEffect(unsigned int id)
{
    // Ids the host never gave (0, or beyond a Java int) stop nothing.
    if (id != 0 && id <= 0x7fffffffu) {
        call("stopEffect", "(I)V", nullptr, {intValue(static_cast<jint>(id))});
    }
}

void JniAudioEngine::stopAllEffects() { call("stopAllEffects", "()V", nullptr, {}); }

void JniAudioEngine::pauseAllEffects() { call("pauseAllEffects", "()V", nullptr, {}); }

void JniAudioEngine::resumeAllEffects() { call("resumeAllEffects", "()V", nullptr, {}); }

void JniAudioEngine::preloadBackgroundMusic(const std::string& path) { call("preloadMusic", kPathVoid, &path, {}); }

void JniAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    call("playMusic", "(Ljava/lang/String;Z)V", &path, {booleanValue(loop)});
    hasMusic_ = true;
    musicPlaying_ = true;
}

void JniAudioEngine::pauseBackgroundMusic()
{
    call("pauseMusic", "()V", nullptr, {});
    musicPlaying_ = false;
}

void JniAudioEngine::resumeBackgroundMusic()
{
    call("resumeMusic", "()V", nullptr, {});
    musicPlaying_ = hasMusic_;
}

void JniAudioEngine::stopBackgroundMusic()
{
    call("stopMusic", "()V", nullptr, {});
    hasMusic_ = false;
    musicPlaying_ = false;
}

void JniAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    call("setMusicVolume", "(F)V", nullptr, {floatValue(musicVolume_)});
}
