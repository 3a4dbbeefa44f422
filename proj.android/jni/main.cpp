// Native entry points of the Android host: the library-load hook and the
// calls of the host's renderer (GL thread), which drive the engine.

#include <string>

#include <jni.h>

#include <algorithm>
#include <vector>

#include "JniHostBridge.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SurfaceHost.h"

/// The game's application object; the game library provides it.
mw::Application* createGameApplication(const std::string& feedUrl);

namespace {

constexpr jint kKeycodeBack = 4; // android.view.KeyEvent.KEYCODE_BACK
constexpr float kLongestFrame = 0.1f;

JniHostBridge& hostBridge()
{
    static JniHostBridge bridge;
    return bridge;
}

// Lives as long as the process: Android ends it without unloading the library.
mw::SurfaceHost& surfaceHost()
{
    static mw::SurfaceHost host([] { return createGameApplication(MARBLEWICK_FEED_URL); });
    return host;
}

mw::Application* application() { return surfaceHost().getApplication(); }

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
    JniHostBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

/// The surface is ready, w × h pixels. The first time the game starts; after
/// the GL context was lost (the application came back) textures are uploaded
/// again and the game is told.
JNIEXPORT void JNICALL Java_com_quillbox_games_marblewick_MarblewickRenderer_nativeInit(JNIEnv*, jclass, jint w,
                                                                                     jint h)
{
    mw::Director::getInstance()->setHostBridge(&hostBridge());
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
