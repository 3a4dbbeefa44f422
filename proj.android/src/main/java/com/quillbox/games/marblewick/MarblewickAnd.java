package com.quillbox.games.marblewick;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.os.Bundle;
import android.os.Vibrator;
import android.util.Log;

import java.util.function.Consumer;

/**
 * The game's activity and its host class: the native library calls the public
 * static methods below through JNI, by name and signature, on the GL thread.
 * A method renamed or retyped here is a method the library no longer finds.
 */
public class MarblewickAnd extends Activity {
    private static final String TAG = "MarblewickAnd";
    /** How long a shake vibrates, in milliseconds. */
    private static final long SHAKE_MILLISECONDS = 200;
    /** The schemes a URL from the game may open; others are refused. */
    private static final String[] ALLOWED_SCHEMES = {"http", "https", "market", "mailto"};
    private static final String CONTACT_ADDRESS = "mailto:support@quillbox.games";

    private static Context sContext;
    private static MarblewickSound sSound;

    private MarblewickSurfaceView surfaceView;

    /**
     * Makes context the one the static host methods use (its package, its
     * vibrator, its assets for sound). Called before the library's first native init.
     */
    public static synchronized void attachHost(Context context) {
        sContext = context;
        sSound = new MarblewickSound(context);
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        attachHost(this);
        // The library reads its resources and writes its saves through these,
        // so they are handed over before the GL thread starts.
        MarblewickRenderer.nativeSetAssetManager(getAssets());
        MarblewickRenderer.nativeSetWritablePath(getFilesDir().getAbsolutePath() + "/");
        surfaceView = new MarblewickSurfaceView(this, new MarblewickRenderer());
        setContentView(surfaceView);
    }

    @Override
    protected void onPause() {
        super.onPause();
        surfaceView.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        surfaceView.onResume();
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        synchronized (MarblewickAnd.class) {
            if (sSound != null) {
                sSound.release();
            }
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

    /** Runs call on the sound object; nothing before attachHost. */
    private static void withSound(Consumer<MarblewickSound> call) {
        MarblewickSound sound = sound();
        if (sound != null) {
            call.accept(sound);
        }
    }

    private static synchronized Context context() {
        return sContext;
    }

    private static synchronized MarblewickSound sound() {
        return sSound;
    }
}
