#pragma once
// The signals that end a run from outside: SIGINT, SIGTERM and SIGHUP ask the game to finish the frame,
// commit, write its outputs and exit with 128 + the signal; a second one ends the process at once.
// SIGXFSZ (a file past `ulimit -f`) is caught too, so the write fails and the run ends as a failed save.

namespace sidearm {

class World;

/// The process's signal handlers and what they have seen; async-signal-safe flags only.
class ShutdownSignal final {
public:
    /// Install the handlers (once per process; later calls do nothing more).
    static void install();
    /// Whether a run should end now: SIGINT, SIGTERM or SIGHUP arrived.
    static bool requested();
    /// The signal that asked to end (SIGINT, SIGTERM, SIGHUP), 0 when none did.
    static int received();
    /// The exit code a signal asks for: 128 + the signal (130, 143, 129); 0 when none arrived.
    static int exitCode();
    /// At the end of a frame: when a signal asked, say so once and ask world to quit, so the run stops
    /// after this committed frame and writes its outputs.
    static void endRunIfAsked(World& world);
    /// Whether a file reached the process's size limit (SIGXFSZ) at some point.
    static bool fileSizeLimitReached();
    /// Forget what has been seen (tests that raise signals in-process).
    static void reset();
};

}  // namespace sidearm
