#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <vector>

#include "JniGlobalRef.h"
#include "engine/runtime/AudioEngine.h"

/// The engine's audio on Android: every call goes to a static method of the
/// host's Java class over JNI (effects by SoundPool, music by MediaPlayer on
/// the Java side):
///
///   preloadEffect (Ljava/lang/String;)V     playEffect (Ljava/lang/String;Z)I
///   stopEffect (I)V    stopAllEffects ()V    pauseAllEffects ()V    resumeAllEffects ()V
///   preloadMusic (Ljava/lang/String;)V      playMusic (Ljava/lang/String;Z)V
///   pauseMusic ()V     resumeMusic ()V       stopMusic ()V          setMusicVolume (F)V
///
/// Paths are handed over as FileUtils resolved them: absolute file paths, or
/// names inside the APK's assets. A method the host lacks is skipped, with one
/// log line the first time. Java exceptions are logged and cleared. Main
/// (GL) thread only: the host class is found through the caller's class loader.
class JniAudioEngine : public mw::AudioEngine {
public:
    /// hostClass in JNI form ("com/example/Host").
    explicit JniAudioEngine(std::string hostClass);
    JniAudioEngine(const JniAudioEngine&) = delete;
    JniAudioEngine& operator=(const JniAudioEngine&) = delete;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    /// What the engine last asked for: playing after play or resume, not after pause or stop.
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

private:
    /// Calls the static method name with signature (a void or an int result)
    /// and returns its int result, 0 for void ones, for missing ones and after
    /// an exception. A path, when given, is the first argument; args follow.
    jint call(const char* name, const char* signature, const std::string* path, std::vector<jvalue> args);
    /// The method's id, null (logged once) when the host lacks it.
    jmethodID method(JNIEnv* env, const char* name, const char* signature);
    jclass hostClass() const { return static_cast<jclass>(class_.get()); }

    std::string hostClass_;
    JniGlobalRef class_; // the host class, found on first use
    bool classMissing_ = false;
    std::map<std::string, jmethodID> methods_; // name + signature → id, null when missing
    bool hasMusic_ = false; // a track was started and not stopped
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
};
