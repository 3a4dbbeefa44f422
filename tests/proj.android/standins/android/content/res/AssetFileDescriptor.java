package android.content.res;

import java.io.Closeable;
import java.io.FileDescriptor;

/** A stretch of the APK: offset and length of one stored asset. */
public class AssetFileDescriptor implements Closeable {
    private final long offset;
    private final long length;

    public AssetFileDescriptor(long offset, long length) {
        this.offset = offset;
        this.length = length;
    }

    public FileDescriptor getFileDescriptor() {
        return new FileDescriptor();
    }

    public long getStartOffset() {
        return offset;
    }

    public long getLength() {
        return length;
    }

    @Override
    public void close() {}
}
