#pragma once

/// Sends the engine's log to the Android log (tag "marblewick"), each line at
/// the matching priority. Android builds only.
class AndroidLog {
public:
    static void install();
};
