package com.quillbox.games.marblewick;

import android.content.Context;
import android.content.res.AssetFileDescriptor;
import android.media.AudioAttributes;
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
 * inside the APK's assets. Called from the GL thread; the SoundPool's load
 * call-back comes on another, so the effect tables are guarded.
 */
final class MarblewickSound {
    private static final String TAG = "MarblewickSound";
    private static final int MAX_STREAMS = 8;
    private static final int PRIORITY = 1;

    private final Context context;
    private final SoundPool pool;
    /** path → the pool's sound id. */
    private final Map<String, Integer> sounds = new HashMap<>();
    /** Sound ids whose loading has finished. */
    private final Map<Integer, Boolean> loaded = new HashMap<>();
    /** Streams started and not stopped yet (the pool has no "stop all"). */
    private final List<Integer> streams = new ArrayList<>();
    private float effectsVolume = 1.0f;

    private MediaPlayer music;
    private String musicPath;
    private float musicVolume = 1.0f;
    private boolean musicPaused;

    MarblewickSound(Context context) {
        this.context = context;
        AudioAttributes attributes = new AudioAttributes.Builder()
                                         .setUsage(AudioAttributes.USAGE_GAME)
                                         .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                                         .build();
        pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
        pool.setOnLoadCompleteListener((soundPool, soundId, status) -> {
            synchronized (sounds) {
                loaded.put(soundId, status == 0);
            }
        });
    }

    void preloadEffect(String path) {
        soundId(path);
    }

    /** The stream id, 0 when the effect is missing or not loaded yet. */
    int playEffect(String path, boolean loop) {
        int sound = soundId(path);
        boolean ready;
        synchronized (sounds) {
            ready = sound != 0 && Boolean.TRUE.equals(loaded.get(sound));
        }
        if (!ready) {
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

    void stopEffect(int streamId) {
        if (streamId != 0) {
            pool.stop(streamId);
            streams.remove(Integer.valueOf(streamId));
        }
    }

    void stopAllEffects() {
        for (int stream : streams) {
            pool.stop(stream);
        }
        streams.clear();
    }

    void pauseAllEffects() {
        pool.autoPause();
    }

    void resumeAllEffects() {
        pool.autoResume();
    }

    void setEffectsVolume(float volume) {
        effectsVolume = clamp(volume);
    }

    void preloadMusic(String path) {
        if (music == null || !path.equals(musicPath)) {
            openMusic(path);
        }
    }

    void playMusic(String path, boolean loop) {
        if (music == null || !path.equals(musicPath)) {
            openMusic(path);
        } else if (music.isPlaying() || musicPaused) {
            music.seekTo(0);
        }
        if (music == null) {
            return;
        }
        music.setLooping(loop);
        music.start();
        musicPaused = false;
    }

    void pauseMusic() {
        if (music != null && music.isPlaying()) {
            music.pause();
            musicPaused = true;
        }
    }

    void resumeMusic() {
        if (music != null && musicPaused) {
            music.start();
            musicPaused = false;
        }
    }

    void stopMusic() {
        if (music != null) {
            music.release();
            music = null;
            musicPath = null;
            musicPaused = false;
        }
    }

    void setMusicVolume(float volume) {
        musicVolume = clamp(volume);
        if (music != null) {
            music.setVolume(musicVolume, musicVolume);
        }
    }

    void release() {
        stopMusic();
        pool.release();
    }

    private int soundId(String path) {
        synchronized (sounds) {
            Integer known = sounds.get(path);
            if (known != null) {
                return known;
            }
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
        synchronized (sounds) {
            sounds.put(path, sound);
        }
        return sound;
    }

    private void openMusic(String path) {
        stopMusic();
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
            player.prepare();
        } catch (IOException e) {
            Log.w(TAG, "music " + path + ": " + e.getMessage());
            player.release();
            return;
        }
        player.setVolume(musicVolume, musicVolume);
        music = player;
        musicPath = path;
    }

    private static float clamp(float volume) {
        return Math.max(0.0f, Math.min(1.0f, volume));
    }
}
