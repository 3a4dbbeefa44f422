// Native entry points of the Android host: the library-load hook, the
// folders handed over before the first native init, and the calls of the
// host's renderer (GL thread), which drive the engine.

#include <string>

#include <jni.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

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

/// The game's application object; the game library provides it.
mw::Application* createGameApplication(const std::string& feedUrl);

namespace {

constexpr jint kKeycodeBack = 4; // android.view.KeyEvent.KEYCODE_BACK
constexpr float kLongestFrame = 0.1f;
constexpr const char* kHostClass = "com/quillbox/games/marblewick/MarblewickAnd";

JniHostBridge& hostBridge()
{
    static JniHostBridge bridge;
    return bridge;
}

JniAudioEngine& audioEngine()
{
    static JniAudioEngine audio(kHostClass);
    return audio;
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

// Lives as long as the process: Android ends it without unloading the library.
mw::SurfaceHost& surfaceHost()
{
    static mw::SurfaceHost host([] {
        NetTransfer::setHttpGet(&CurlHttpGet::instance());
        return createGameApplication(MARBLEWICK_NATIVE_FEED_URL);
    });
    return host;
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
void setUpRenderer(int width, int height)
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        MW_LOGW("no GL context on this thread: frames are not drawn");
        return;
    }
    std::unique_ptr<mw::Gles2Renderer>& renderer = glRenderer();
    if (!renderer) {
        renderer = mw::Gles2Renderer::create(width, height);
    } else if (!renderer->recreateGlObjects()) {
        MW_LOGE("the GL objects could not be made again");
    }
    if (renderer) {
        renderer->setOutputSize(width, height);
    }
    mw::Director::getInstance()->setRenderer(renderer.get());
}
#endif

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

/// The surface is ready, w × h pixels. The first time the game starts; after
/// the GL context was lost (the application came back) textures are uploaded
/// again and the game is told.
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
}

/// One frame, seconds after the last one.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeRender(JNIEnv*, jclass,
                                                                                       jfloat seconds)
{
    mw::Director::getInstance()->mainLoop(std::clamp(static_cast<float>(seconds), 0.0f, kLongestFrame));
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                             jint id, jfloat x,
                                                                                             jfloat y)
{
    mw::Director::getInstance()->handleTouchBegan(id, mw::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                           jfloat x, jfloat y)
{
    mw::Director::getInstance()->handleTouchEnded(id, mw::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    forEachTouch(env, ids, xs, ys,
                 [](int id, const mw::Vec2& at) { mw::Director::getInstance()->handleTouchMoved(id, at); });
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    forEachTouch(env, ids, xs, ys,
                 [](int id, const mw::Vec2& at) { mw::Director::getInstance()->handleTouchCancelled(id, at); });
}

/// A key went down; true when the game took it (the Back key).
JNIEXPORT jboolean JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                                            jint keyCode)
{
    if (keyCode != kKeycodeBack) {
        return JNI_FALSE;
    }
    mw::Director::getInstance()->handleBackKey();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeOnPause(JNIEnv*, jclass)
{
    if (mw::Application* app = application()) {
        app->applicationDidEnterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeOnResume(JNIEnv*, jclass)
{
    if (mw::Application* app = application()) {
        app->applicationWillEnterForeground();
    }
}

} // extern "C"
