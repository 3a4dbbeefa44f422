package com.quillbox.games.marblewick;

import android.app.backup.BackupAgent;
import android.app.backup.BackupDataInput;
import android.app.backup.BackupDataOutput;
import android.app.backup.FullBackupDataOutput;
import android.os.ParcelFileDescriptor;

import java.io.File;
import java.io.IOException;

/**
 * What Android's backup and device-to-device transfer keep of the game: the
 * save files alone, the regular files of the writable folder whose names the
 * game takes for saves (containing "GameData", not beginning with "."). The
 * feed cache and the promotion pictures lie in the same folder under names
 * the feed gives, which the backup rules in res/xml cannot name (they take no
 * patterns); the game fetches them again, and up to 16 MiB of pictures would
 * otherwise eat the backup's quota.
 */
public class MarblewickBackupAgent extends BackupAgent {
    private static final String SAVE_MARK = "GameData";

    @Override
    public void onFullBackup(FullBackupDataOutput data) throws IOException {
        File[] files = getFilesDir().listFiles();
        if (files == null) {
            return;
        }
        for (File file : files) {
            if (isSaveFile(file)) {
                fullBackupFile(file, data);
            }
        }
    }

    private static boolean isSaveFile(File file) {
        String name = file.getName();
        return file.isFile() && !name.startsWith(".") && name.contains(SAVE_MARK);
    }

    // Only full backups are made (android:fullBackupOnly): no key-value data.
    @Override
    public void onBackup(ParcelFileDescriptor oldState, BackupDataOutput data, ParcelFileDescriptor newState) {}

    @Override
    public void onRestore(BackupDataInput data, int appVersionCode, ParcelFileDescriptor newState) {}
}
