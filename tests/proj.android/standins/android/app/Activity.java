package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.View;
import android.view.Window;
import android.window.OnBackInvokedDispatcher;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

public class Activity extends Context {
    private final Window window = new Window(this);
    private final OnBackInvokedDispatcher backDispatcher = new OnBackInvokedDispatcher();

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onPause() {}

    protected void onResume() {}

    protected void onDestroy() {}

    public void onWindowFocusChanged(boolean hasFocus) {}

    public void setContentView(View view) {}

    public OnBackInvokedDispatcher getOnBackInvokedDispatcher() {
        return backDispatcher;
    }

    public Window getWindow() {
        return window;
    }

    public Context getApplicationContext() {
        return this;
    }

    public final void setVolumeControlStream(int stream) {
        Recorder.record("Activity.setVolumeControlStream", stream);
    }

    public final void runOnUiThread(Runnable action) {
        MainThread.post(action);
    }

    public void finish() {
        Recorder.record("Activity.finish");
    }
}
