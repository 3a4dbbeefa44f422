package android.media;

import java.io.FileDescriptor;

import marblewick.standin.Recorder;

public class MediaPlayer {
    private boolean playing;

    public void setDataSource(String path) {
        Recorder.record("MediaPlayer.setDataSource", path);
    }

    public void setDataSource(FileDescriptor descriptor, long offset, long length) {
        Recorder.record("MediaPlayer.setDataSource", "asset");
    }

    public void prepare() {}

    public void start() {
        Recorder.record("MediaPlayer.start");
        playing = true;
    }

    public void pause() {
        Recorder.record("MediaPlayer.pause");
        playing = false;
    }

    public boolean isPlaying() {
        return playing;
    }

    public void seekTo(int milliseconds) {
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
    }
}
