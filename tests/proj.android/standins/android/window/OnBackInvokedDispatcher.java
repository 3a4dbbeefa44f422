package android.window;

import java.util.ArrayList;
import java.util.List;

import marblewick.standin.Recorder;

/** One activity's Back callbacks; `invoke` is the user's Back gesture. */
public class OnBackInvokedDispatcher {
    public static final int PRIORITY_DEFAULT = 0;

    private final List<OnBackInvokedCallback> callbacks = new ArrayList<>();

    public void registerOnBackInvokedCallback(int priority, OnBackInvokedCallback callback) {
        Recorder.record("OnBackInvokedDispatcher.register", priority);
        callbacks.remove(callback);
        callbacks.add(callback);
    }

    public void unregisterOnBackInvokedCallback(OnBackInvokedCallback callback) {
        Recorder.record("OnBackInvokedDispatcher.unregister");
        callbacks.remove(callback);
    }

    /** The newest callback takes Back; without one the system does (the activity would close). */
    public void invoke() {
        if (callbacks.isEmpty()) {
            Recorder.record("Back gesture to the system");
        } else {
            callbacks.get(callbacks.size() - 1).onBackInvoked();
        }
    }
}
