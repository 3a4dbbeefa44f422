package marblewick.driver;

import android.app.Activity;
import android.content.Context;
import android.content.res.AssetManager;
import android.media.AudioManager;
import android.view.KeyEvent;
import android.view.MotionEvent;

import com.quillbox.games.marblewick.MarblewickAnd;
import com.quillbox.games.marblewick.MarblewickRenderer;
import com.quillbox.games.marblewick.MarblewickSurfaceView;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

/**
 * Plays the Android GL and UI threads over the host's own Java classes and
 * the native library, one phase after the other; every phase starts with a
 * "-- name" line in the record, which goes to the file named by the third
 * argument. The UI thread's queue (loads finished, players prepared,
 * runOnUiThread) runs after every frame.
 *
 * Arguments: resource folder, writable folder, record file.
 */
public final class HostDriver {
    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    private static final int WIDTH = 640;
    private static final int HEIGHT = 960;
    /** Design points of the home screen's play button and of the quit dialog's Exit button. */
    private static final float PLAY_X = 160;
    private static final float PLAY_Y = 222;
    private static final float EXIT_X = 69;
    private static final float EXIT_Y = 164;

    private static long now;
    private static int surfaceWidth;
    private static int surfaceHeight;

    private HostDriver() {}

    public static void main(String[] args) throws IOException {
        Activity activity = new Activity();
        MarblewickAnd.attachHost(activity);
        MarblewickRenderer.nativeSetResourcePath(args[0]);
        MarblewickRenderer.nativeSetWritablePath(args[1]);
        AssetManager.serveFrom(new File(args[0]));
        MarblewickRenderer renderer = new MarblewickRenderer(() -> now);
        MarblewickSurfaceView view = new MarblewickSurfaceView(new Context(), renderer);
        MarblewickAnd.attachSurfaceView(view);

        // A surface whose first size is none: the game waits for a real one.
        phase("empty surface");
        view.createSurface(0, 0);
        frames(view, 30);
        phase("surface");
        resize(view, WIDTH, HEIGHT);
        phase("splash");
        // Frame times that are no times advance nothing and stop nothing.
        MarblewickRenderer.nativeRender(Float.NaN);
        MarblewickRenderer.nativeRender(-1.0f);
        MarblewickRenderer.nativeRender(Float.POSITIVE_INFINITY);
        frames(view, 60);
        back(view);
        frames(view, 540);
        phase("tap");
        tap(view, PLAY_X, PLAY_Y);
        phase("back");
        back(view);
        frames(view, 120);
        phase("call");
        audio().changeFocus(AudioManager.AUDIOFOCUS_LOSS_TRANSIENT);
        frames(view, 2);
        phase("call ends");
        audio().changeFocus(AudioManager.AUDIOFOCUS_GAIN);
        frames(view, 2);
        phase("pause");
        view.onPause();
        frames(view, 2);
        phase("resume");
        resume(view);
        frames(view, 2);
        // Another app's music takes the focus for good: no gain follows, and
        // the sound stays quiet, even on a new screen, until the activity comes back.
        phase("music app");
        audio().changeFocus(AudioManager.AUDIOFOCUS_LOSS);
        frames(view, 2);
        tap(view, PLAY_X, PLAY_Y);
        back(view);
        frames(view, 120);
        phase("back in the game");
        view.onPause();
        frames(view, 2);
        resume(view);
        frames(view, 2);
        phase("resized");
        resize(view, WIDTH * 3 / 4, HEIGHT * 3 / 4);
        frames(view, 2);
        tap(view, PLAY_X, PLAY_Y);
        // Back as a gesture (API 33 and later): the game's callback takes it.
        phase("back gesture");
        activity.getOnBackInvokedDispatcher().invoke();
        frames(view, 120);
        phase("second surface");
        create(view, WIDTH * 3 / 2, HEIGHT * 3 / 2);
        frames(view, 10);
        phase("quit dialog");
        back(view);
        frames(view, 30);
        phase("exit");
        tap(view, EXIT_X, EXIT_Y);
        phase("after exit");
        back(view);
        activity.getOnBackInvokedDispatcher().invoke();
        view.onPause();
        frames(view, 2);
        resume(view);
        frames(view, 60);
        // The process lives on; the user starts the game again: a new
        // activity, a new surface view, and the game launches anew.
        phase("relaunch");
        MarblewickAnd.attachHost(new Activity());
        MarblewickSurfaceView again = new MarblewickSurfaceView(new Context(), new MarblewickRenderer(() -> now));
        MarblewickAnd.attachSurfaceView(again);
        create(again, WIDTH, HEIGHT);
        frames(again, 600);
        phase("end");
        Files.write(Paths.get(args[2]), Recorder.lines(), StandardCharsets.UTF_8);
    }

    private static void phase(String name) {
        Recorder.record("--", name);
    }

    /** The activity's onResume: the host first, then the view. */
    private static void resume(MarblewickSurfaceView view) {
        MarblewickAnd.activityResumed();
        view.onResume();
    }

    private static AudioManager audio() {
        return (AudioManager) new Context().getSystemService(Context.AUDIO_SERVICE);
    }

    private static void create(MarblewickSurfaceView view, int width, int height) {
        surfaceWidth = width;
        surfaceHeight = height;
        view.createSurface(width, height);
    }

    private static void resize(MarblewickSurfaceView view, int width, int height) {
        surfaceWidth = width;
        surfaceHeight = height;
        view.changeSurface(width, height);
    }

    /** A finger down and up on design point (x, y), in the current surface's pixels. */
    private static void tap(MarblewickSurfaceView view, float x, float y) {
        float px = x * surfaceWidth / 320.0f;
        float py = (480 - y) * surfaceHeight / 480.0f;
        view.onTouchEvent(MotionEvent.single(MotionEvent.ACTION_DOWN, 0, px, py));
        frames(view, 2);
        view.onTouchEvent(MotionEvent.single(MotionEvent.ACTION_UP, 0, px, py));
        frames(view, 120);
    }

    /** The Back key as the UI thread sees it: taken by the game, or handed to the system. */
    private static void back(MarblewickSurfaceView view) {
        Recorder.record("Back taken by the game:", view.onKeyDown(KeyEvent.KEYCODE_BACK, null));
        frames(view, 1);
    }

    private static void frames(MarblewickSurfaceView view, int count) {
        for (int i = 0; i < count; ++i) {
            now += FRAME_NANOS;
            view.drawFrame();
            MainThread.runAll();
        }
    }
}
