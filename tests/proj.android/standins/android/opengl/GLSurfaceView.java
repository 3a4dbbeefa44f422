package android.opengl;

import android.content.Context;
import android.view.View;

import java.util.ArrayDeque;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * No GL thread: the test plays it. `createSurface`, `changeSurface` and
 * `drawFrame` do what the GL thread does: queued events run before each
 * frame, as there, and while the view is paused they still run but no frame
 * is drawn.
 */
public class GLSurfaceView extends View {
    public interface Renderer {
        void onSurfaceCreated(GL10 gl, EGLConfig config);

        void onSurfaceChanged(GL10 gl, int width, int height);

        void onDrawFrame(GL10 gl);
    }

    private final ArrayDeque<Runnable> queue = new ArrayDeque<>();
    private Renderer renderer;
    private boolean paused;

    public GLSurfaceView(Context context) {
        super(context);
    }

    public void setEGLContextClientVersion(int version) {}

    public void setPreserveEGLContextOnPause(boolean preserve) {}

    public void setRenderer(Renderer renderer) {
        this.renderer = renderer;
    }

    public void queueEvent(Runnable event) {
        queue.add(event);
    }

    public void onPause() {
        paused = true;
    }

    public void onResume() {
        paused = false;
    }

    // ---- the GL thread, played by the test ---------------------------------------

    public void createSurface(int width, int height) {
        renderer.onSurfaceCreated(null, null);
        renderer.onSurfaceChanged(null, width, height);
    }

    /** The same surface, now width x height. */
    public void changeSurface(int width, int height) {
        renderer.onSurfaceChanged(null, width, height);
    }

    public void drawFrame() {
        while (!queue.isEmpty()) {
            queue.poll().run();
        }
        if (!paused) {
            renderer.onDrawFrame(null);
        }
    }
}
