package android.os;

import marblewick.standin.Recorder;

public class Vibrator {
    public boolean hasVibrator() {
        return true;
    }

    public void vibrate(long milliseconds) {
        Recorder.record("Vibrator.vibrate", milliseconds);
    }
}
