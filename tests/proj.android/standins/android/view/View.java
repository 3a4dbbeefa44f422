package android.view;

import android.content.Context;

import marblewick.standin.Recorder;

public class View {
    public static final int SYSTEM_UI_FLAG_LAYOUT_STABLE = 0x100;
    public static final int SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 0x200;
    public static final int SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 0x400;
    public static final int SYSTEM_UI_FLAG_HIDE_NAVIGATION = 0x2;
    public static final int SYSTEM_UI_FLAG_FULLSCREEN = 0x4;
    public static final int SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 0x1000;

    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View view, WindowInsets insets);
    }

    /** Sizes only (the mode is ignored): a measure is the size itself. */
    public static class MeasureSpec {
        public static final int EXACTLY = 0x40000000;

        public static int makeMeasureSpec(int size, int mode) {
            return size;
        }

        public static int getSize(int measure) {
            return measure;
        }
    }

    private int measuredWidth;
    private int measuredHeight;

    public View(Context context) {}

    public void setFocusableInTouchMode(boolean focusable) {}

    public void setBackgroundColor(int color) {}

    public void setPadding(int left, int top, int right, int bottom) {}

    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {}

    public void setSystemUiVisibility(int visibility) {}

    public WindowInsetsController getWindowInsetsController() {
        return null;
    }

    public final void measure(int widthMeasureSpec, int heightMeasureSpec) {
        onMeasure(widthMeasureSpec, heightMeasureSpec);
    }

    protected void onMeasure(int widthMeasureSpec, int heightMeasureSpec) {
        setMeasuredDimension(MeasureSpec.getSize(widthMeasureSpec), MeasureSpec.getSize(heightMeasureSpec));
    }

    protected final void setMeasuredDimension(int width, int height) {
        measuredWidth = width;
        measuredHeight = height;
        Recorder.record("View.measured", width, height);
    }

    public final int getMeasuredWidth() {
        return measuredWidth;
    }

    public final int getMeasuredHeight() {
        return measuredHeight;
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    /** The system's answer to a key the view does not take. */
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        Recorder.record("View.onKeyDown (to the system)", keyCode);
        return false;
    }
}
