package com.quillbox.games.marblewick;

import android.content.Context;

/** A host class without a single method the library calls. */
public class MarblewickAnd {
    public static void attachHost(Context context) {}
}
