package android.content.res;

import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;

import marblewick.standin.Recorder;

/**
 * The APK's assets: the files of the folder `serveFrom` named, each as if
 * stored at offset 4096 of the APK. None before `serveFrom`.
 */
public class AssetManager {
    private static File folder;

    public static synchronized void serveFrom(File assets) {
        folder = assets;
    }

    public AssetFileDescriptor openFd(String name) throws IOException {
        Recorder.record("AssetManager.openFd", name);
        File file;
        synchronized (AssetManager.class) {
            file = folder != null ? new File(folder, name) : null;
        }
        if (file == null || !file.isFile()) {
            throw new FileNotFoundException("no asset " + name);
        }
        return new AssetFileDescriptor(4096, file.length());
    }
}
