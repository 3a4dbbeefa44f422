package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.media.AudioManager;
import android.os.Vibrator;

import java.io.File;

import marblewick.standin.Recorder;

/** A context of the package "com.quillbox.games.marblewick", version PackageManager.VERSION_NAME. */
public class Context {
    public static final String VIBRATOR_SERVICE = "vibrator";
    public static final String AUDIO_SERVICE = "audio";
    /** One audio service for the process, as on a device. */
    private static final AudioManager audioManager = new AudioManager();

    private final PackageManager packageManager = new PackageManager();
    private final AssetManager assets = new AssetManager();
    private final Vibrator vibrator = new Vibrator();

    public String getPackageName() {
        return "com.quillbox.games.marblewick";
    }

    public PackageManager getPackageManager() {
        return packageManager;
    }

    public AssetManager getAssets() {
        return assets;
    }

    public File getFilesDir() {
        return new File(System.getProperty("java.io.tmpdir"));
    }

    public Object getSystemService(String name) {
        if (AUDIO_SERVICE.equals(name)) {
            return audioManager;
        }
        return VIBRATOR_SERVICE.equals(name) ? vibrator : null;
    }

    public void startActivity(Intent intent) {
        Recorder.record("Context.startActivity", intent.getAction(), intent.getData(), intent.getFlags());
    }
}
