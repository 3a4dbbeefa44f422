package android.content.res;

import java.io.IOException;

import marblewick.standin.Recorder;

/** Holds no assets: the tests hand the library a resource folder. */
public class AssetManager {
    public AssetFileDescriptor openFd(String name) throws IOException {
        Recorder.record("AssetManager.openFd", name);
        throw new IOException("no asset " + name);
    }
}
