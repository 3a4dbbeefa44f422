package android.os;

public final class Build {
    public static final class VERSION {
        /** Android 15, the version the game targets. */
        public static final int SDK_INT = 35;

        private VERSION() {}
    }

    private Build() {}
}
