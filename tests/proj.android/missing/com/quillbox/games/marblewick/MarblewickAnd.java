package com.quillbox.games.marblewick;

import android.app.Activity;

/** A host class without a single method the library calls. */
public class MarblewickAnd {
    public static void attachHost(Activity activity) {}

    public static void attachSurfaceView(MarblewickSurfaceView view) {}

    public static void activityResumed() {}
}
