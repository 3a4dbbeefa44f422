package marblewick.driver;

import java.io.IOException;
import java.lang.ref.WeakReference;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import marblewick.standin.Recorder;

/**
 * A native worker that holds the last owner of a Java reference (as a
 * texture or feed worker may hold the APK's asset archive when a new
 * activity hands over a new asset manager), drops it and ends: the reference
 * is released, and the thread attached for it is detached again.
 *
 * Arguments: record file.
 */
public final class WorkerDriver {
    /** The Java name of the threads the library attaches (JniHostBridge::kAttachedThreadName). */
    private static final String ATTACHED_NAME = "marblewick native";
    private static final int COLLECTION_TRIES = 50;

    static {
        System.loadLibrary("marblewick");
        System.loadLibrary("marblewick_jni_probe");
    }

    private WorkerDriver() {}

    private static native boolean releaseOnWorker(Object object);

    public static void main(String[] args) throws IOException, InterruptedException {
        Object held = new Object();
        WeakReference<Object> weak = new WeakReference<>(held);
        Recorder.record("the release attached the worker:", releaseOnWorker(held));
        held = null;
        Recorder.record("attached threads left:", attachedThreads());
        Recorder.record("the object was released:", collected(weak));
        Files.write(Paths.get(args[0]), Recorder.lines(), StandardCharsets.UTF_8);
    }

    private static long attachedThreads() {
        return Thread.getAllStackTraces().keySet().stream().filter(t -> ATTACHED_NAME.equals(t.getName())).count();
    }

    /** Whether the collector takes the object once nothing else holds it (the global reference gone). */
    private static boolean collected(WeakReference<Object> weak) throws InterruptedException {
        for (int i = 0; i < COLLECTION_TRIES && weak.get() != null; ++i) {
            System.gc();
            Thread.sleep(10);
        }
        return weak.get() == null;
    }
}
