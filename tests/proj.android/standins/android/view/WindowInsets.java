package android.view;

import android.graphics.Insets;

public final class WindowInsets {
    public static final class Type {
        private Type() {}

        public static int systemBars() {
            return 0x7;
        }

        public static int displayCutout() {
            return 0x80;
        }
    }

    public Insets getInsets(int types) {
        return Insets.NONE;
    }

    public int getSystemWindowInsetLeft() {
        return 0;
    }

    public int getSystemWindowInsetTop() {
        return 0;
    }

    public int getSystemWindowInsetRight() {
        return 0;
    }

    public int getSystemWindowInsetBottom() {
        return 0;
    }
}
