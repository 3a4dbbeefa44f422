package marblewick.standin;

import java.util.ArrayDeque;

/**
 * The UI thread's queue (the main looper): call-backs that Android delivers
 * there later (loads finished, players prepared, runOnUiThread) wait here
 * until the test runs them.
 */
public final class MainThread {
    private static final ArrayDeque<Runnable> queue = new ArrayDeque<>();

    private MainThread() {}

    public static synchronized void post(Runnable call) {
        queue.add(call);
    }

    /** Runs what is queued, and what that queues, until nothing is left. */
    public static void runAll() {
        for (Runnable call = next(); call != null; call = next()) {
            call.run();
        }
    }

    private static synchronized Runnable next() {
        return queue.poll();
    }
}
