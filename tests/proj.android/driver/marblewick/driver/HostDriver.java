package marblewick.driver;

import android.content.Context;
import android.view.KeyEvent;
import android.view.MotionEvent;

import com.quillbox.games.marblewick.MarblewickAnd;
import com.quillbox.games.marblewick.MarblewickRenderer;
import com.quillbox.games.marblewick.MarblewickSurfaceView;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import marblewick.standin.Recorder;

/**
 * Plays the Android GL thread over the host's own Java classes and the native
 * library: the folders handed over, a surface of 640 x 960 pixels, the splash
 * and the home screen, a tap on the home screen's play button, Back, pause and
 * resume, a second surface creation. Every phase starts with a "-- name" line
 * in the record, which goes to the file named by the third argument.
 *
 * Arguments: resource folder, writable folder, record file.
 */
public final class HostDriver {
    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    private static final int WIDTH = 640;
    private static final int HEIGHT = 960;
    /** The home screen's play button (160, 222 points) in surface pixels. */
    private static final float PLAY_X = 160 * 2;
    private static final float PLAY_Y = (480 - 222) * 2;

    private static long now;

    private HostDriver() {}

    public static void main(String[] args) throws IOException {
        MarblewickAnd.attachHost(new Context());
        MarblewickRenderer.nativeSetResourcePath(args[0]);
        MarblewickRenderer.nativeSetWritablePath(args[1]);
        MarblewickRenderer renderer = new MarblewickRenderer(() -> now);
        MarblewickSurfaceView view = new MarblewickSurfaceView(new Context(), renderer);

        phase("surface");
        view.createSurface(WIDTH, HEIGHT);
        phase("splash");
        frames(view, 600);
        phase("tap");
        view.onTouchEvent(MotionEvent.single(MotionEvent.ACTION_DOWN, 0, PLAY_X, PLAY_Y));
        frames(view, 2);
        view.onTouchEvent(MotionEvent.single(MotionEvent.ACTION_UP, 0, PLAY_X, PLAY_Y));
        frames(view, 120);
        phase("back");
        view.onKeyDown(KeyEvent.KEYCODE_BACK, null);
        frames(view, 120);
        phase("pause");
        view.onPause();
        frames(view, 2);
        phase("resume");
        view.onResume();
        frames(view, 2);
        phase("second surface");
        view.createSurface(WIDTH, HEIGHT);
        frames(view, 10);
        phase("end");
        Files.write(Paths.get(args[2]), Recorder.lines(), StandardCharsets.UTF_8);
    }

    private static void phase(String name) {
        Recorder.record("--", name);
    }

    private static void frames(MarblewickSurfaceView view, int count) {
        for (int i = 0; i < count; ++i) {
            now += FRAME_NANOS;
            view.drawFrame();
        }
    }
}
