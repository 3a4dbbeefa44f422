package android.media;

import java.io.FileDescriptor;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

/** Prepares asynchronously: the prepared call-back comes later, on the UI thread. */
public class MediaPlayer {
    public interface OnPreparedListener {
        void onPrepared(MediaPlayer player);
    }

    public interface OnErrorListener {
        boolean onError(MediaPlayer player, int what, int extra);
    }

    private boolean playing;
    private boolean prepared;
    private OnPreparedListener preparedListener;

    public void setDataSource(String path) {
        Recorder.record("MediaPlayer.setDataSource", path);
    }

    public void setDataSource(FileDescriptor descriptor, long offset, long length) {
        Recorder.record("MediaPlayer.setDataSource", "asset", offset, length);
    }

    public void setOnPreparedListener(OnPreparedListener listener) {
        preparedListener = listener;
    }

    public void setOnErrorListener(OnErrorListener listener) {}

    public void prepareAsync() {
        Recorder.record("MediaPlayer.prepareAsync");
        MainThread.post(() -> {
            prepared = true;
            if (preparedListener != null) {
                preparedListener.onPrepared(this);
            }
        });
    }

    private void mustBePrepared(String call) {
        if (!prepared) {
            throw new IllegalStateException(call + " before the player was prepared");
        }
    }

    public void start() {
        mustBePrepared("start");
        Recorder.record("MediaPlayer.start");
        playing = true;
    }

    public void pause() {
        mustBePrepared("pause");
        Recorder.record("MediaPlayer.pause");
        playing = false;
    }

    public boolean isPlaying() {
        return playing;
    }

    public void seekTo(int milliseconds) {
        mustBePrepared("seekTo");
        Recorder.record("MediaPlayer.seekTo", milliseconds);
    }

    public void setLooping(boolean looping) {
        Recorder.record("MediaPlayer.setLooping", looping);
    }

    public void setVolume(float left, float right) {
        Recorder.record("MediaPlayer.setVolume", left);
    }

    public void release() {
        Recorder.record("MediaPlayer.release");
        playing = false;
        prepared = false;
    }
}
