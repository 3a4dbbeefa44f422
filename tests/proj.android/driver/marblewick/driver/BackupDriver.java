package marblewick.driver;

import android.app.backup.BackupAgent;
import android.app.backup.FullBackupDataOutput;

import com.quillbox.games.marblewick.MarblewickBackupAgent;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import marblewick.standin.Recorder;

/**
 * A full backup of a writable folder as the game leaves it: save files, a
 * temporary of one, the feed cache and promotion pictures.
 *
 * Arguments: an empty folder to fill, record file.
 */
public final class BackupDriver {
    private static final String[] FILES = {"GameData_1_0_0_3.xml", "GameData_1_0_0_4.xml", "GameData.bak",
                                           ".GameData_1_0_0_4.xml.tmp", "json.text", "more_games_icon.png",
                                           "app346x200.jpg"};

    private BackupDriver() {}

    public static void main(String[] args) throws IOException {
        File folder = new File(args[0]);
        for (String name : FILES) {
            Files.write(new File(folder, name).toPath(), name.getBytes(StandardCharsets.UTF_8));
        }
        // A folder is no save, whatever its name.
        Files.createDirectories(new File(folder, "GameData_folder").toPath());
        BackupAgent.serveFilesFrom(folder);
        new MarblewickBackupAgent().onFullBackup(new FullBackupDataOutput());
        Files.write(Paths.get(args[1]), Recorder.lines(), StandardCharsets.UTF_8);
    }
}
