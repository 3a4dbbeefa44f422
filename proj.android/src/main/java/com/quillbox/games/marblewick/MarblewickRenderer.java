package com.quillbox.games.marblewick;

import android.content.res.AssetManager;
import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Drives the native library on the GL thread: one native init per surface
 * creation (a new GL context), one native frame per drawn frame, and the
 * input and lifecycle events the surface view queues onto this thread.
 */
public class MarblewickRenderer implements GLSurfaceView.Renderer {
    /** The longest step handed to the game, in seconds: a stall is not replayed. */
    private static final float LONGEST_FRAME_SECONDS = 0.1f;

    static {
        System.loadLibrary("marblewick");
    }

    /** Nanoseconds from some fixed start; System::nanoTime on a device. */
    public interface Clock {
        long nanoTime();
    }

    private final Clock clock;
    private boolean surfaceIsNew;
    private long lastFrameNanos;

    public MarblewickRenderer() {
        this(System::nanoTime);
    }

    public MarblewickRenderer(Clock clock) {
        this.clock = clock;
    }

    @Override
    public void onSurfaceCreated(GL10 gl, EGLConfig config) {
        // The size comes with onSurfaceChanged, which always follows.
        surfaceIsNew = true;
    }

    @Override
    public void onSurfaceChanged(GL10 gl, int width, int height) {
        if (surfaceIsNew) {
            surfaceIsNew = false;
            nativeInit(width, height);
            lastFrameNanos = clock.nanoTime();
        } else {
            nativeSurfaceChanged(width, height);
        }
    }

    @Override
    public void onDrawFrame(GL10 gl) {
        long now = clock.nanoTime();
        float seconds = Math.min((now - lastFrameNanos) / 1e9f, LONGEST_FRAME_SECONDS);
        lastFrameNanos = now;
        nativeRender(Math.max(seconds, 0.0f));
    }

    // ---- called on the GL thread, queued by the surface view ---------------------

    public void handleTouchDown(int id, float x, float y) {
        nativeTouchesBegin(id, x, y);
    }

    public void handleTouchUp(int id, float x, float y) {
        nativeTouchesEnd(id, x, y);
    }

    public void handleTouchesMove(int[] ids, float[] xs, float[] ys) {
        nativeTouchesMove(ids, xs, ys);
    }

    public void handleTouchesCancel(int[] ids, float[] xs, float[] ys) {
        nativeTouchesCancel(ids, xs, ys);
    }

    /** True when the game took the key (the Back key). */
    public boolean handleKeyDown(int keyCode) {
        return nativeKeyDown(keyCode);
    }

    public void handleOnPause() {
        nativeOnPause();
    }

    public void handleOnResume() {
        nativeOnResume();
        // Time spent in the background is no frame.
        lastFrameNanos = clock.nanoTime();
    }

    // ---- the native library ------------------------------------------------------

    /** The APK's assets, where the library finds its resources (Android builds). */
    public static native void nativeSetAssetManager(AssetManager assets);
    /** A folder holding the resources instead of the APK's assets (desktop builds, tests). */
    public static native void nativeSetResourcePath(String folder);
    /** The app's own writable folder, ending with "/": saves and downloads go there. */
    public static native void nativeSetWritablePath(String folder);

    /** A new surface (and GL context), width × height pixels; once per surface creation. */
    public static native void nativeInit(int width, int height);
    /** The same surface is now width × height pixels. */
    public static native void nativeSurfaceChanged(int width, int height);
    /** One frame, seconds after the last one. */
    public static native void nativeRender(float seconds);
    /** Touches in surface pixels, origin at the top left. */
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** A key went down; true when the game took it. */
    public static native boolean nativeKeyDown(int keyCode);
    /**
     * Whether the game takes the Back key now (a screen of the game answers
     * it); otherwise Back is the system's. Any thread: the UI thread asks it.
     */
    public static native boolean nativeTakesBackKey();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
