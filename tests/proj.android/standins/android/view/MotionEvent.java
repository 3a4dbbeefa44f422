package android.view;

/** One pointer's event; made by the test with `single`. */
public class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private final int action;
    private final int id;
    private final float x;
    private final float y;

    private MotionEvent(int action, int id, float x, float y) {
        this.action = action;
        this.id = id;
        this.x = x;
        this.y = y;
    }

    public static MotionEvent single(int action, int id, float x, float y) {
        return new MotionEvent(action, id, x, y);
    }

    public int getPointerCount() {
        return 1;
    }

    public int getPointerId(int index) {
        return id;
    }

    public float getX(int index) {
        return x;
    }

    public float getY(int index) {
        return y;
    }

    public int getActionIndex() {
        return 0;
    }

    public int getActionMasked() {
        return action;
    }
}
