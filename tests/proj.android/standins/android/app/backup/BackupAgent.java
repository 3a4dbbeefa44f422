package android.app.backup;

import android.content.Context;
import android.os.ParcelFileDescriptor;

import java.io.File;
import java.io.IOException;

import marblewick.standin.Recorder;

/** Backs up what `fullBackupFile` is given by recording its name; the files folder is `serveFilesFrom`'s. */
public abstract class BackupAgent extends Context {
    private static File filesDir;

    public static void serveFilesFrom(File folder) {
        filesDir = folder;
    }

    @Override
    public File getFilesDir() {
        return filesDir;
    }

    public void onFullBackup(FullBackupDataOutput data) throws IOException {}

    public final void fullBackupFile(File file, FullBackupDataOutput output) {
        Recorder.record("BackupAgent.fullBackupFile", file.getName());
    }

    public abstract void onBackup(ParcelFileDescriptor oldState, BackupDataOutput data, ParcelFileDescriptor newState)
        throws IOException;

    public abstract void onRestore(BackupDataInput data, int appVersionCode, ParcelFileDescriptor newState)
        throws IOException;
}
