package com.quillbox.games.marblewick;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.graphics.Color;
import android.graphics.Insets;
import android.media.AudioManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.Vibrator;
import android.util.Log;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.view.WindowInsets;
import android.view.WindowInsetsController;
import android.widget.FrameLayout;

import java.lang.ref.WeakReference;
import java.util.function.Consumer;

/**
 * The game's activity and its host class: the native library calls the public
 * static methods below through JNI, by name and signature, on the GL thread.
 * A method renamed or retyped here is a method the library no longer finds.
 *
 * The static side keeps the application's context (which lives as long as the
 * process) and only weak references to the activity, which it needs to
 * finish, and to its surface view, which takes Back while the game does.
 * attachHost, attachSurfaceView and activityResumed are the activity's own,
 * public for the test that drives this class without an Android runtime.
 */
public class MarblewickAnd extends Activity {
    private static final String TAG = "MarblewickAnd";
    /** How long a shake vibrates, in milliseconds. */
    private static final long SHAKE_MILLISECONDS = 200;
    /** The schemes a URL from the game may open; others are refused. */
    private static final String[] ALLOWED_SCHEMES = {"http", "https", "market", "mailto"};
    private static final String CONTACT_ADDRESS = "mailto:support@quillbox.games";

    private static Context sContext;
    private static WeakReference<Activity> sActivity = new WeakReference<>(null);
    private static WeakReference<MarblewickSurfaceView> sSurfaceView = new WeakReference<>(null);
    private static MarblewickSound sSound;

    private MarblewickSurfaceView surfaceView;

    /**
     * Makes activity the one the static host methods serve: its application's
     * context for the package, the vibrator and the assets for sound, and the
     * activity itself for finishing. Called before the library's first native init.
     */
    public static synchronized void attachHost(Activity activity) {
        sActivity = new WeakReference<>(activity);
        sContext = activity.getApplicationContext();
        if (sSound == null) {
            sSound = new MarblewickSound(sContext);
        }
    }

    /**
     * Makes view the one that takes Back while the game does, and has it
     * follow whether the game does now (a process that lives on may have the
     * game running already). UI thread, after attachHost.
     */
    public static void attachSurfaceView(MarblewickSurfaceView view) {
        Activity host;
        synchronized (MarblewickAnd.class) {
            sSurfaceView = new WeakReference<>(view);
            host = sActivity.get();
        }
        if (host != null) {
            view.followBackKey(host, MarblewickRenderer.nativeTakesBackKey());
        }
    }

    /** The activity came back (onResume): sound that lost the audio focus for good goes on. */
    public static void activityResumed() {
        withSound(MarblewickSound::activityResumed);
    }

    /** Lets go of activity (when it is the one attached) and of the sound it played. */
    static synchronized void detachHost(Activity activity) {
        if (sActivity.get() == activity) {
            sActivity = new WeakReference<>(null);
            if (sSound != null) {
                sSound.release();
                sSound = null;
            }
        }
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        attachHost(this);
        // The volume keys change the game's sound, not the ringer.
        setVolumeControlStream(AudioManager.STREAM_MUSIC);
        // The library reads its resources and writes its saves through these,
        // so they are handed over before the GL thread starts.
        MarblewickRenderer.nativeSetAssetManager(getAssets());
        MarblewickRenderer.nativeSetWritablePath(getFilesDir().getAbsolutePath() + "/");
        surfaceView = new MarblewickSurfaceView(this, new MarblewickRenderer());
        setContentView(safeArea(surfaceView));
        attachSurfaceView(surfaceView);
    }

    /**
     * The window is drawn edge to edge (always so from API 35): the picture
     * sits centred inside the system bars' and the display cutout's insets,
     * on black, at the 2:3 shape the surface view measures itself to.
     */
    private FrameLayout safeArea(View picture) {
        FrameLayout root = new FrameLayout(this);
        root.setBackgroundColor(Color.BLACK);
        root.addView(picture, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                                                           ViewGroup.LayoutParams.MATCH_PARENT, Gravity.CENTER));
        root.setOnApplyWindowInsetsListener((view, insets) -> {
            padInside(view, insets);
            return insets;
        });
        return root;
    }

    /** Pads view by the system bars' and the cutout's insets. */
    @SuppressWarnings("deprecation")
    private static void padInside(View view, WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            Insets safe = insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            view.setPadding(safe.left, safe.top, safe.right, safe.bottom);
        } else {
            view.setPadding(insets.getSystemWindowInsetLeft(), insets.getSystemWindowInsetTop(),
                            insets.getSystemWindowInsetRight(), insets.getSystemWindowInsetBottom());
        }
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            hideSystemBars();
        }
    }

    /** Immersive: the bars come back for a while on a swipe from the edge. */
    @SuppressWarnings("deprecation")
    private void hideSystemBars() {
        View decor = getWindow().getDecorView();
        if (Build.VERSION.SDK_INT >= 30) {
            WindowInsetsController controller = decor.getWindowInsetsController();
            if (controller != null) {
                controller.setSystemBarsBehavior(WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE);
                controller.hide(WindowInsets.Type.systemBars());
            }
        } else {
            decor.setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_FULLSCREEN
                                        | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                                        | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
                                        | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
        }
    }

    @Override
    protected void onPause() {
        super.onPause();
        surfaceView.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        activityResumed();
        surfaceView.onResume();
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        detachHost(this);
    }

    // ---- the game's end ----------------------------------------------------------

    /** The game ended (Exit in its quit dialog) and has stopped its sound: the activity finishes. */
    public static void endGame() {
        Activity activity = activity();
        if (activity != null) {
            activity.runOnUiThread(activity::finish);
        }
    }

    /**
     * Whether the game takes Back now; the library calls it each time that
     * changes. The surface view follows it on the UI thread: from API 33 its
     * Back callback is registered only while the game takes Back, so that
     * otherwise Back is the system's, with its predictive animation.
     */
    public static void setBackKeyTaken(boolean taken) {
        Activity activity = activity();
        MarblewickSurfaceView view = surfaceView();
        if (activity != null && view != null) {
            activity.runOnUiThread(() -> view.followBackKey(activity, taken));
        }
    }

    // ---- adverts: this build shows none ------------------------------------------

    public static void showAdView(int show) {
        Log.d(TAG, "showAdView " + show);
    }

    public static void setAdViewPos(int position) {
        Log.d(TAG, "setAdViewPos " + position);
    }

    public static void showInterAdView() {
        Log.d(TAG, "showInterAdView");
    }

    // ---- device services ---------------------------------------------------------

    public static void contactUs() {
        openURL(CONTACT_ADDRESS);
    }

    @SuppressWarnings("deprecation")
    public static void shake() {
        Context context = context();
        if (context == null) {
            return;
        }
        Vibrator vibrator = (Vibrator) context.getSystemService(Context.VIBRATOR_SERVICE);
        if (vibrator != null && vibrator.hasVibrator()) {
            vibrator.vibrate(SHAKE_MILLISECONDS);
        }
    }

    /** The package's version name, "1.0" when the package manager does not say. */
    public static String getVersion() {
        Context context = context();
        if (context == null) {
            return "1.0";
        }
        try {
            String name = context.getPackageManager().getPackageInfo(context.getPackageName(), 0).versionName;
            return name != null ? name : "1.0";
        } catch (PackageManager.NameNotFoundException e) {
            Log.w(TAG, "getVersion: " + e.getMessage());
            return "1.0";
        }
    }

    /** Opens url in the app that handles it, when its scheme is one of ALLOWED_SCHEMES. */
    public static void openURL(String url) {
        Context context = context();
        if (context == null || url == null) {
            return;
        }
        Uri uri = Uri.parse(url);
        if (!isAllowedScheme(uri.getScheme())) {
            Log.w(TAG, "openURL: refused " + url);
            return;
        }
        Intent intent = new Intent(Intent.ACTION_VIEW, uri);
        intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            context.startActivity(intent);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "openURL: nothing opens " + url);
        }
    }

    static boolean isAllowedScheme(String scheme) {
        if (scheme == null) {
            return false;
        }
        for (String allowed : ALLOWED_SCHEMES) {
            if (allowed.equalsIgnoreCase(scheme)) {
                return true;
            }
        }
        return false;
    }

    // ---- sound: effects by id, one music track -----------------------------------
    // Paths are files when they start with "/", else names inside the APK's assets.

    public static void preloadEffect(String path) {
        withSound(sound -> sound.preloadEffect(path));
    }

    /** Plays an effect; returns its stream id, 0 when it could not play. */
    public static int playEffect(String path, boolean loop) {
        MarblewickSound sound = sound();
        return sound != null ? sound.playEffect(path, loop) : 0;
    }

    public static void stopEffect(int streamId) {
        withSound(sound -> sound.stopEffect(streamId));
    }

    public static void stopAllEffects() {
        withSound(MarblewickSound::stopAllEffects);
    }

    public static void pauseAllEffects() {
        withSound(MarblewickSound::pauseAllEffects);
    }

    public static void resumeAllEffects() {
        withSound(MarblewickSound::resumeAllEffects);
    }

    public static void setEffectsVolume(float volume) {
        withSound(sound -> sound.setEffectsVolume(volume));
    }

    public static void preloadMusic(String path) {
        withSound(sound -> sound.preloadMusic(path));
    }

    public static void playMusic(String path, boolean loop) {
        withSound(sound -> sound.playMusic(path, loop));
    }

    public static void pauseMusic() {
        withSound(MarblewickSound::pauseMusic);
    }

    public static void resumeMusic() {
        withSound(MarblewickSound::resumeMusic);
    }

    public static void stopMusic() {
        withSound(MarblewickSound::stopMusic);
    }

    public static void setMusicVolume(float volume) {
        withSound(sound -> sound.setMusicVolume(volume));
    }

    /** Runs call on the sound object; nothing before attachHost or after the activity is gone. */
    private static void withSound(Consumer<MarblewickSound> call) {
        MarblewickSound sound = sound();
        if (sound != null) {
            call.accept(sound);
        }
    }

    private static synchronized Context context() {
        return sContext;
    }

    private static synchronized Activity activity() {
        return sActivity.get();
    }

    private static synchronized MarblewickSurfaceView surfaceView() {
        return sSurfaceView.get();
    }

    private static synchronized MarblewickSound sound() {
        return sSound;
    }
}
