package com.quillbox.games.marblewick;

import android.app.Activity;
import android.content.Context;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;

/**
 * The game's GL surface: an OpenGL ES 2 context, touches and the Back key
 * handed to the renderer on the GL thread through queueEvent, and pause and
 * resume told to the game there too. Back comes as a key before API 33 and
 * through a Back callback from API 33 (predictive back, which the manifest
 * turns on, stops the key).
 */
public class MarblewickSurfaceView extends GLSurfaceView {
    private final MarblewickRenderer renderer;
    /** Registered on the activity's dispatcher while the game takes Back (API 33 and later), else null. */
    private OnBackInvokedCallback backCallback;

    public MarblewickSurfaceView(Context context, MarblewickRenderer renderer) {
        super(context);
        this.renderer = renderer;
        setEGLContextClientVersion(2);
        setPreserveEGLContextOnPause(true);
        setFocusableInTouchMode(true);
        setRenderer(renderer);
    }

    @Override
    public void onPause() {
        queueEvent(renderer::handleOnPause);
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        queueEvent(renderer::handleOnResume);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        final int index = event.getActionIndex();
        switch (event.getActionMasked()) {
        case MotionEvent.ACTION_DOWN:
        case MotionEvent.ACTION_POINTER_DOWN: {
            final int id = ids[index];
            final float x = xs[index];
            final float y = ys[index];
            queueEvent(() -> renderer.handleTouchDown(id, x, y));
            return true;
        }
        case MotionEvent.ACTION_UP:
        case MotionEvent.ACTION_POINTER_UP: {
            final int id = ids[index];
            final float x = xs[index];
            final float y = ys[index];
            queueEvent(() -> renderer.handleTouchUp(id, x, y));
            return true;
        }
        case MotionEvent.ACTION_MOVE:
            queueEvent(() -> renderer.handleTouchesMove(ids, xs, ys));
            return true;
        case MotionEvent.ACTION_CANCEL:
            queueEvent(() -> renderer.handleTouchesCancel(ids, xs, ys));
            return true;
        default:
            return super.onTouchEvent(event);
        }
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        // Back is the game's while one of its screens answers it (the home
        // screen's quit dialog, the level list, the play field); then it is
        // queued for the GL thread. Otherwise the system takes it.
        if (keyCode != KeyEvent.KEYCODE_BACK || !MarblewickRenderer.nativeTakesBackKey()) {
            return super.onKeyDown(keyCode, event);
        }
        queueEvent(() -> renderer.handleKeyDown(keyCode));
        return true;
    }

    /**
     * UI thread: from API 33 the Back callback is registered on activity's
     * dispatcher exactly while the game takes Back (taken). A callback always
     * registered would keep Back from the system on every screen.
     */
    void followBackKey(Activity activity, boolean taken) {
        if (Build.VERSION.SDK_INT < 33 || taken == (backCallback != null)) {
            return;
        }
        OnBackInvokedDispatcher dispatcher = activity.getOnBackInvokedDispatcher();
        if (taken) {
            backCallback = () -> queueEvent(() -> renderer.handleKeyDown(KeyEvent.KEYCODE_BACK));
            dispatcher.registerOnBackInvokedCallback(OnBackInvokedDispatcher.PRIORITY_DEFAULT, backCallback);
        } else {
            dispatcher.unregisterOnBackInvokedCallback(backCallback);
            backCallback = null;
        }
    }

    /** The largest 2:3 picture (the game's shape) inside the space given; the parent centres it. */
    @Override
    protected void onMeasure(int widthMeasureSpec, int heightMeasureSpec) {
        int width = MeasureSpec.getSize(widthMeasureSpec);
        int height = MeasureSpec.getSize(heightMeasureSpec);
        if (width * 3 > height * 2) {
            width = height * 2 / 3;
        } else {
            height = width * 3 / 2;
        }
        setMeasuredDimension(width, height);
    }
}
