package android.media;

import android.content.res.AssetFileDescriptor;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

/** Hands out increasing ids; a load finishes later, its call-back on the UI thread. */
public class SoundPool {
    public interface OnLoadCompleteListener {
        void onLoadComplete(SoundPool soundPool, int sampleId, int status);
    }

    public static class Builder {
        public Builder setMaxStreams(int streams) {
            return this;
        }

        public Builder setAudioAttributes(AudioAttributes attributes) {
            return this;
        }

        public SoundPool build() {
            return new SoundPool();
        }
    }

    private OnLoadCompleteListener listener;
    private int nextSound = 1;
    private int nextStream = 1;

    public void setOnLoadCompleteListener(OnLoadCompleteListener listener) {
        this.listener = listener;
    }

    public int load(String path, int priority) {
        Recorder.record("SoundPool.load", path);
        return loaded();
    }

    public int load(AssetFileDescriptor descriptor, int priority) {
        Recorder.record("SoundPool.load", "asset", descriptor.getStartOffset(), descriptor.getLength());
        return loaded();
    }

    private int loaded() {
        int sound = nextSound++;
        OnLoadCompleteListener called = listener;
        if (called != null) {
            MainThread.post(() -> called.onLoadComplete(this, sound, 0));
        }
        return sound;
    }

    public int play(int sound, float left, float right, int priority, int loop, float rate) {
        int stream = nextStream++;
        Recorder.record("SoundPool.play", sound, loop, "->", stream);
        return stream;
    }

    public void stop(int stream) {
        Recorder.record("SoundPool.stop", stream);
    }

    public void autoPause() {
        Recorder.record("SoundPool.autoPause");
    }

    public void autoResume() {
        Recorder.record("SoundPool.autoResume");
    }

    public void release() {
        Recorder.record("SoundPool.release");
    }
}
