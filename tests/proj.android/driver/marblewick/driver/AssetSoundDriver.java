package marblewick.driver;

import android.app.Activity;
import android.content.res.AssetManager;

import com.quillbox.games.marblewick.MarblewickAnd;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import marblewick.standin.MainThread;
import marblewick.standin.Recorder;

/**
 * The host's sound methods as an Android build of the library calls them:
 * with names inside the APK's assets (no leading "/"), which the host opens
 * with AssetManager.openFd. A pool's load finishes later, on the UI thread,
 * and a player is prepared there too.
 *
 * Arguments: the assets folder, record file.
 */
public final class AssetSoundDriver {
    private AssetSoundDriver() {}

    public static void main(String[] args) throws IOException {
        MarblewickAnd.attachHost(new Activity());
        AssetManager.serveFrom(new File(args[0]));
        MarblewickAnd.preloadEffect("sound_wood.ogg");
        Recorder.record("played before the load finished:", MarblewickAnd.playEffect("sound_wood.ogg", false));
        MainThread.runAll();
        Recorder.record("played after:", MarblewickAnd.playEffect("sound_wood.ogg", false));
        Recorder.record("played a missing asset:", MarblewickAnd.playEffect("no_such_sound.ogg", false));
        MarblewickAnd.playMusic("sound_day.ogg", true);
        Recorder.record("-- prepared");
        MainThread.runAll();
        MarblewickAnd.stopMusic();
        Files.write(Paths.get(args[1]), Recorder.lines(), StandardCharsets.UTF_8);
    }
}
