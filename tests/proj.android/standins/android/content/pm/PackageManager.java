package android.content.pm;

import marblewick.standin.Recorder;

public class PackageManager {
    /** The version every package of the stand-in has. */
    public static final String VERSION_NAME = "2.5.1";

    public static class NameNotFoundException extends Exception {}

    public PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException {
        Recorder.record("PackageManager.getPackageInfo", packageName);
        PackageInfo info = new PackageInfo();
        info.versionName = VERSION_NAME;
        return info;
    }
}
