// Native entry points of the Android host: the library-load hook, the
// folders handed over before the first native init, and the calls of the
// host's renderer (GL thread), which drive the engine.

#include <string>

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/GameApplication.h"

#include "JniAudioEngine.h"
#include "JniHostBridge.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/SurfaceHost.h"
#include "promo/CurlHttpGet.h"
#include "promo/NetTransfer.h"

#ifdef __ANDROID__
#include "AndroidLog.h"
#endif
#ifdef MARBLEWICK_GLES2
#include <EGL/egl.h>

#include "engine/platform/gles2/Gles2Renderer.h"
#endif


namespace {

constexpr jint kKeycodeBack = 4; // android.view.KeyEvent.KEYCODE_BACK
constexpr float kLongestFrame = 0.1f;
constexpr const char* kHostClass = kGameHostClass;

// The bridge and the audio engine hold Java references and are never
// destroyed: a destructor running at exit must make no JNI call, the VM
// being on its way down then.
JniHostBridge& hostBridge()
{
    static JniHostBridge* const bridge = new JniHostBridge();
    return *bridge;
}

JniAudioEngine& audioEngine()
{
    static JniAudioEngine* const audio = new JniAudioEngine(kHostClass);
    return *audio;
}

// The folder a Java call names, as UTF-8; "" (logged as no such folder of
// what) for a null or empty string.
std::string folderArgument(JNIEnv* env, jstring folder, const char* what)
{
    std::string path;
    if (folder != nullptr) {
        if (const char* chars = env->GetStringUTFChars(folder, nullptr)) {
            path = chars;
            env->ReleaseStringUTFChars(folder, chars);
        }
    }
    if (path.empty()) {
        MW_LOGE("no %s folder given", what);
    }
    return path;
}

// Whether the game takes the Back key now: written on the GL thread after
// every call that may change the stage, read on the UI thread, which cannot
// wait for the GL thread's answer to a press.
std::atomic<bool> g_takesBackKey{false};

// Lives as long as the process: Android ends it without unloading the library.
// Never destroyed: at exit the game's own singletons, made after it, are gone
// before it would be, so tearing the game down then would reach freed memory.
// Exit in the quit dialog tears the game down while everything still lives.
mw::SurfaceHost& surfaceHost()
{
    static mw::SurfaceHost* const host = new mw::SurfaceHost([] {
        NetTransfer::setHttpGet(&CurlHttpGet::instance());
        return createGameApplication(MARBLEWICK_NATIVE_FEED_URL);
    });
    return *host;
}

mw::Application* application() { return surfaceHost().getApplication(); }

#ifdef MARBLEWICK_GLES2
std::unique_ptr<mw::Gles2Renderer>& glRenderer()
{
    static std::unique_ptr<mw::Gles2Renderer> renderer;
    return renderer;
}

// The renderer of the surface's GL context: made on the first surface, its GL
// objects made again on every later one (the old context is gone with them).
// A surface of no size yet gets its output size with the first real one.
void setUpRenderer(int width, int height)
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        MW_LOGW("no GL context on this thread: frames are not drawn");
        return;
    }
    std::unique_ptr<mw::Gles2Renderer>& renderer = glRenderer();
    if (!renderer) {
        renderer = mw::Gles2Renderer::create(std::max(width, 1), std::max(height, 1));
    } else if (!renderer->recreateGlObjects()) {
        MW_LOGE("the GL objects could not be made again");
    }
    if (renderer) {
        renderer->setOutputSize(width, height);
    }
    mw::Director::getInstance()->setRenderer(renderer.get());
}
#endif

// The surface is width × height pixels now; sizes of 0 or less are not sizes.
void followSurfaceSize(int width, int height)
{
#ifdef MARBLEWICK_GLES2
    if (glRenderer()) {
        glRenderer()->setOutputSize(width, height);
    }
#endif
    surfaceHost().surfaceChanged(width, height);
}

// The step a frame advances the game by: the seconds since the last frame, at
// most kLongestFrame; a time that is not a finite number of 0 or more advances nothing.
float frameStep(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? std::min(seconds, kLongestFrame) : 0.0f;
}

// The game asked to end (Exit in the quit dialog): its sound stops, the game
// is torn down and the host is told, so that the activity finishes. A later
// surface launches the game again.
void endGame()
{
    MW_LOGI("the game ended");
    audioEngine().stopBackgroundMusic();
    audioEngine().stopAllEffects();
    surfaceHost().end();
    const std::optional<mw::HostBridge::Method> finish = hostBridge().findStaticMethod(kHostClass, "endGame", "()V");
    if (finish) {
        hostBridge().callStaticMethod(*finish, {});
    }
}

// The host hears each change of whether the game takes Back (it registers
// its Back callback only while the game does, Android 13 and later).
void tellBackKeyTaken(bool taken)
{
    const std::optional<mw::HostBridge::Method> tell =
        hostBridge().findStaticMethod(kHostClass, "setBackKeyTaken", "(Z)V");
    if (tell) {
        hostBridge().callStaticMethod(*tell, {taken ? 1 : 0});
    }
}

// After every call on the GL thread: a game that asked to end ends, and the
// Back-key flag follows the stage.
void afterGameCall()
{
    mw::Director* director = mw::Director::getInstance();
    if (director->hasEnded() && application() != nullptr) {
        endGame();
    }
    const bool taken = director->takesBackKey();
    if (g_takesBackKey.exchange(taken) != taken) {
        tellBackKeyTaken(taken);
    }
}

// The touches of one Java call, as parallel arrays of ids and frame pixels.
template <typename Handler>
void forEachTouch(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, Handler handler)
{
    if (ids == nullptr || xs == nullptr || ys == nullptr) {
        return;
    }
    const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> id(static_cast<std::size_t>(count));
    std::vector<jfloat> x(static_cast<std::size_t>(count));
    std::vector<jfloat> y(static_cast<std::size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, id.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    for (std::size_t i = 0; i < id.size(); ++i) {
        handler(static_cast<int>(id[i]), mw::Vec2(x[i], y[i]));
    }
}

} // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
#ifdef __ANDROID__
    AndroidLog::install();
#endif
    if (const std::optional<mw::LogLevel> level = mw::Log::parseLevel(MARBLEWICK_NATIVE_LOG_LEVEL)) {
        mw::Log::setLevel(*level);
    }
    JniHostBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

/// A folder holding the resources (desktop builds of the library read their
/// resources from one; Android builds may add one beside the APK's assets).
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeSetResourcePath(JNIEnv* env,
                                                                                                jclass,
                                                                                                jstring folder)
{
    const std::string path = folderArgument(env, folder, "resource");
    if (!path.empty()) {
        mw::FileUtils::getInstance()->setSearchPaths({path});
    }
}

/// The app's writable folder: saves, the feed's cache and downloaded pictures.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeSetWritablePath(JNIEnv* env,
                                                                                                jclass,
                                                                                                jstring folder)
{
    const std::string path = folderArgument(env, folder, "writable");
    if (!path.empty()) {
        mw::FileUtils::getInstance()->setWritablePath(path);
    }
}

/// A new GL context with a surface of w × h pixels. The first one of a real
/// size starts the game; after the context was lost (the application came
/// back) textures are uploaded again and the game is told.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeInit(JNIEnv*, jclass, jint w,
                                                                                     jint h)
{
    mw::Director* director = mw::Director::getInstance();
    director->setHostBridge(&hostBridge());
    director->setAudioEngine(&audioEngine());
#ifdef MARBLEWICK_GLES2
    setUpRenderer(w, h);
#endif
    surfaceHost().surfaceCreated(w, h);
    afterGameCall();
}

/// The surface is now w × h pixels, in the same GL context: touches and
/// drawing follow it; a game that waited for a real size starts.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                                               jint w, jint h)
{
    followSurfaceSize(w, h);
    afterGameCall();
}

/// One frame, seconds after the last one.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeRender(JNIEnv*, jclass,
                                                                                       jfloat seconds)
{
    mw::Director::getInstance()->mainLoop(frameStep(seconds));
    afterGameCall();
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                             jint id, jfloat x,
                                                                                             jfloat y)
{
    mw::Director::getInstance()->handleTouchBegan(id, mw::Vec2(x, y));
    afterGameCall();
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                           jfloat x, jfloat y)
{
    mw::Director::getInstance()->handleTouchEnded(id, mw::Vec2(x, y));
    afterGameCall();
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    forEachTouch(env, ids, xs, ys,
                 [](int id, const mw::Vec2& at) { mw::Director::getInstance()->handleTouchMoved(id, at); });
    afterGameCall();
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    forEachTouch(env, ids, xs, ys,
                 [](int id, const mw::Vec2& at) { mw::Director::getInstance()->handleTouchCancelled(id, at); });
    afterGameCall();
}

/// A key went down; true when the game took it (Back, while the game takes it).
JNIEXPORT jboolean JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                                            jint keyCode)
{
    mw::Director* director = mw::Director::getInstance();
    const bool taken = keyCode == kKeycodeBack && director->takesBackKey();
    if (taken) {
        director->handleBackKey();
    }
    afterGameCall();
    return taken ? JNI_TRUE : JNI_FALSE;
}

/// Whether the game takes the Back key now, as of the GL thread's last call.
/// Any thread (the UI thread asks before it queues a press).
JNIEXPORT jboolean JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTakesBackKey(JNIEnv*, jclass)
{
    return g_takesBackKey.load() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeOnPause(JNIEnv*, jclass)
{
    if (mw::Application* app = application()) {
        app->applicationDidEnterBackground();
    }
    afterGameCall();
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeOnResume(JNIEnv*, jclass)
{
    if (mw::Application* app = application()) {
        app->applicationWillEnterForeground();
    }
    afterGameCall();
}

} // extern "C"
