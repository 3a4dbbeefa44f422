package android.view;

import android.content.Context;

public class View {
    public View(Context context) {}

    public void setFocusableInTouchMode(boolean focusable) {}

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    public boolean onKeyDown(int keyCode, KeyEvent event) {
        return false;
    }
}
