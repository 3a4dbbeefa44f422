package android.media;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

/** Grants every request; `changeFocus` plays another app (a call) taking the focus or giving it back. */
public class AudioManager {
    public static final int STREAM_MUSIC = 3;
    public static final int AUDIOFOCUS_GAIN = 1;
    public static final int AUDIOFOCUS_LOSS = -1;
    public static final int AUDIOFOCUS_LOSS_TRANSIENT = -2;
    public static final int AUDIOFOCUS_LOSS_TRANSIENT_CAN_DUCK = -3;
    public static final int AUDIOFOCUS_REQUEST_GRANTED = 1;

    public interface OnAudioFocusChangeListener {
        void onAudioFocusChange(int focusChange);
    }

    private OnAudioFocusChangeListener holder;

    public int requestAudioFocus(OnAudioFocusChangeListener listener, int stream, int duration) {
        Recorder.record("AudioManager.requestAudioFocus", stream, duration);
        holder = listener;
        return AUDIOFOCUS_REQUEST_GRANTED;
    }

    public int abandonAudioFocus(OnAudioFocusChangeListener listener) {
        Recorder.record("AudioManager.abandonAudioFocus");
        if (holder == listener) {
            holder = null;
        }
        return AUDIOFOCUS_REQUEST_GRANTED;
    }

    /** Tells the focus holder of change, on the UI thread. */
    public void changeFocus(int change) {
        OnAudioFocusChangeListener listener = holder;
        if (listener != null) {
            MainThread.post(() -> listener.onAudioFocusChange(change));
        }
    }
}
