package marblewick.standin;

import java.util.ArrayList;
import java.util.List;

/** Every platform call the stand-ins receive, one line each: "Class.method arg arg". */
public final class Recorder {
    private static final List<String> lines = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String call, Object... args) {
        StringBuilder line = new StringBuilder(call);
        for (Object arg : args) {
            line.append(' ').append(arg);
        }
        lines.add(line.toString());
    }

    public static synchronized List<String> lines() {
        return new ArrayList<>(lines);
    }
}
