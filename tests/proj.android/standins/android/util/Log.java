package android.util;

import marblewick.standin.Recorder;

public final class Log {
    private Log() {}

    public static int d(String tag, String message) {
        Recorder.record("Log.d", tag, message);
        return 0;
    }

    public static int i(String tag, String message) {
        Recorder.record("Log.i", tag, message);
        return 0;
    }

    public static int w(String tag, String message) {
        Recorder.record("Log.w", tag, message);
        return 0;
    }

    public static int e(String tag, String message) {
        Recorder.record("Log.e", tag, message);
        return 0;
    }
}
