package com.quillbox.games.marblewick;

import android.content.Context;
import android.content.res.AssetFileDescriptor;
import android.media.AudioAttributes;
import android.media.AudioManager;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;

import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Effects through a SoundPool (by stream id) and one music track through a
 * MediaPlayer. A path starting with "/" is a file; any other path is a name
 * inside the APK's assets.
 *
 * The game calls from the GL thread; the pool's loads, the player's
 * preparation and the audio focus answer on other threads, so every method
 * holds this object's lock. Music is prepared asynchronously and starts once
 * prepared if it was asked to play. It plays only while the game holds the
 * audio focus: a call or another app's sound pauses music and effects, and
 * they go on when the focus comes back. Focus lost for good (another app's
 * music) never comes back by itself: the next onResume asks for it again.
 */
final class MarblewickSound {
    private static final String TAG = "MarblewickSound";
    private static final int MAX_STREAMS = 8;
    private static final int PRIORITY = 1;

    private final Context context;
    private final AudioManager audioManager;
    private final AudioManager.OnAudioFocusChangeListener focusListener = this::onAudioFocusChange;
    private final SoundPool pool;
    /** path → the pool's sound id. */
    private final Map<String, Integer> sounds = new HashMap<>();
    /** Sound ids whose loading has finished: true when it succeeded. */
    private final Map<Integer, Boolean> loaded = new HashMap<>();
    /** Streams started and not stopped yet (the pool has no "stop all"). */
    private final List<Integer> streams = new ArrayList<>();
    private float effectsVolume = 1.0f;

    private MediaPlayer music;
    private String musicPath;
    private float musicVolume = 1.0f;
    private boolean musicPrepared;
    /** The game wants the track to sound (played or resumed, not paused or stopped). */
    private boolean musicWanted;
    private boolean musicLooping;
    private boolean hasFocus;
    /** Music and effects were paused because another app took the focus. */
    private boolean pausedForFocus;
    /** It took the focus for good: no gain follows, only the activity's next resume lifts the pause. */
    private boolean focusLostForGood;

    MarblewickSound(Context context) {
        this.context = context;
        audioManager = (AudioManager) context.getSystemService(Context.AUDIO_SERVICE);
        AudioAttributes attributes = new AudioAttributes.Builder()
                                         .setUsage(AudioAttributes.USAGE_GAME)
                                         .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                                         .build();
        pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
        pool.setOnLoadCompleteListener((soundPool, soundId, status) -> loadFinished(soundId, status == 0));
    }

    synchronized void preloadEffect(String path) {
        soundId(path);
    }

    /** The stream id, 0 when the effect is missing, not loaded yet or the focus is elsewhere. */
    synchronized int playEffect(String path, boolean loop) {
        int sound = soundId(path);
        if (sound == 0 || !Boolean.TRUE.equals(loaded.get(sound)) || pausedForFocus) {
            return 0;
        }
        int stream = pool.play(sound, effectsVolume, effectsVolume, PRIORITY, loop ? -1 : 0, 1.0f);
        if (stream != 0) {
            streams.add(stream);
            // The pool plays at most MAX_STREAMS at once; older ids have ended.
            if (streams.size() > MAX_STREAMS) {
                streams.remove(0);
            }
        }
        return stream;
    }

    synchronized void stopEffect(int streamId) {
        if (streamId != 0) {
            pool.stop(streamId);
            streams.remove(Integer.valueOf(streamId));
        }
    }

    synchronized void stopAllEffects() {
        for (int stream : streams) {
            pool.stop(stream);
        }
        streams.clear();
    }

    synchronized void pauseAllEffects() {
        pool.autoPause();
    }

    synchronized void resumeAllEffects() {
        pool.autoResume();
    }

    synchronized void setEffectsVolume(float volume) {
        effectsVolume = clamp(volume);
    }

    synchronized void preloadMusic(String path) {
        if (music == null || !path.equals(musicPath)) {
            openMusic(path);
        }
    }

    synchronized void playMusic(String path, boolean loop) {
        if (music == null || !path.equals(musicPath)) {
            openMusic(path);
        } else if (musicPrepared) {
            music.seekTo(0);
        }
        if (music == null) {
            return;
        }
        musicLooping = loop;
        musicWanted = true;
        startMusicIfReady();
    }

    synchronized void pauseMusic() {
        musicWanted = false;
        if (music != null && musicPrepared && music.isPlaying()) {
            music.pause();
        }
    }

    synchronized void resumeMusic() {
        if (music != null) {
            musicWanted = true;
            startMusicIfReady();
        }
    }

    synchronized void stopMusic() {
        releaseMusic();
        abandonFocus();
    }

    synchronized void setMusicVolume(float volume) {
        musicVolume = clamp(volume);
        if (music != null && musicPrepared) {
            music.setVolume(musicVolume, musicVolume);
        }
    }

    /**
     * The activity came back (onResume): after a permanent loss of the focus
     * the sound goes on, and the music asks for the focus again. Not on every
     * sound, which would take the focus from music the player started elsewhere.
     */
    synchronized void activityResumed() {
        if (!focusLostForGood) {
            return;
        }
        focusLostForGood = false;
        pausedForFocus = false;
        pool.autoResume();
        startMusicIfReady();
    }

    synchronized void release() {
        stopMusic();
        pool.release();
    }

    private void releaseMusic() {
        musicWanted = false;
        if (music != null) {
            music.release();
            music = null;
            musicPath = null;
            musicPrepared = false;
        }
    }

    private void startMusicIfReady() {
        if (music == null || !musicPrepared || !musicWanted || pausedForFocus || !requestFocus()) {
            return;
        }
        music.setLooping(musicLooping);
        music.start();
    }

    private boolean requestFocus() {
        if (!hasFocus && audioManager != null) {
            hasFocus = requestAudioFocus() == AudioManager.AUDIOFOCUS_REQUEST_GRANTED;
            if (!hasFocus) {
                Log.w(TAG, "no audio focus: the music waits");
            }
        }
        return hasFocus || audioManager == null;
    }

    // AudioFocusRequest needs API 26; this form serves every version the game runs on.
    @SuppressWarnings("deprecation")
    private int requestAudioFocus() {
        return audioManager.requestAudioFocus(focusListener, AudioManager.STREAM_MUSIC, AudioManager.AUDIOFOCUS_GAIN);
    }

    @SuppressWarnings("deprecation")
    private void abandonFocus() {
        if (hasFocus) {
            audioManager.abandonAudioFocus(focusListener);
            hasFocus = false;
        }
        // Music stopped needs no focus; effects stay quiet after a permanent loss.
        pausedForFocus = focusLostForGood;
    }

    private synchronized void onAudioFocusChange(int change) {
        switch (change) {
        case AudioManager.AUDIOFOCUS_GAIN:
            if (pausedForFocus) {
                pausedForFocus = false;
                pool.autoResume();
                startMusicIfReady();
            }
            break;
        case AudioManager.AUDIOFOCUS_LOSS:
        case AudioManager.AUDIOFOCUS_LOSS_TRANSIENT:
        case AudioManager.AUDIOFOCUS_LOSS_TRANSIENT_CAN_DUCK:
            // A game's sound is not worth ducking under another's: it pauses.
            hasFocus = change != AudioManager.AUDIOFOCUS_LOSS;
            focusLostForGood = change == AudioManager.AUDIOFOCUS_LOSS;
            pausedForFocus = true;
            pool.autoPause();
            if (music != null && musicPrepared && music.isPlaying()) {
                music.pause();
            }
            break;
        default:
            break;
        }
    }

    private synchronized void loadFinished(int soundId, boolean succeeded) {
        loaded.put(soundId, succeeded);
    }

    private int soundId(String path) {
        Integer known = sounds.get(path);
        if (known != null) {
            return known;
        }
        int sound = 0;
        try {
            if (path.startsWith("/")) {
                sound = pool.load(path, PRIORITY);
            } else {
                try (AssetFileDescriptor descriptor = context.getAssets().openFd(path)) {
                    sound = pool.load(descriptor, PRIORITY);
                }
            }
        } catch (IOException e) {
            Log.w(TAG, "effect " + path + ": " + e.getMessage());
        }
        sounds.put(path, sound);
        return sound;
    }

    private void openMusic(String path) {
        releaseMusic();
        MediaPlayer player = new MediaPlayer();
        try {
            if (path.startsWith("/")) {
                player.setDataSource(path);
            } else {
                try (AssetFileDescriptor descriptor = context.getAssets().openFd(path)) {
                    player.setDataSource(descriptor.getFileDescriptor(), descriptor.getStartOffset(),
                                         descriptor.getLength());
                }
            }
        } catch (IOException e) {
            Log.w(TAG, "music " + path + ": " + e.getMessage());
            player.release();
            return;
        }
        player.setOnPreparedListener(this::musicPrepared);
        player.setOnErrorListener((failed, what, extra) -> {
            Log.w(TAG, "music " + path + ": error " + what + " " + extra);
            return false;
        });
        music = player;
        musicPath = path;
        musicPrepared = false;
        // Decoding the file's start takes a while: not on the game's thread.
        player.prepareAsync();
    }

    private synchronized void musicPrepared(MediaPlayer player) {
        if (player != music) {
            return; // a track replaced or stopped before it was ready
        }
        musicPrepared = true;
        player.setVolume(musicVolume, musicVolume);
        startMusicIfReady();
    }

    private static float clamp(float volume) {
        return Math.max(0.0f, Math.min(1.0f, volume));
    }
}
