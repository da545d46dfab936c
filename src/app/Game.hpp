#pragma once
// One run of the game: the progress store, the World, the first scene, the platform's frames and the
// dump at exit. main() parses the command line and calls runGame.
#include <string>

namespace sidearm {

struct Options;
class Log;

/// Run the game as options ask, logging to the console; returns the process exit code
/// (0 done, 2 an output that would overwrite what the run reads or keeps, 3 bad content or data: the
/// scene, an input file, the content or data folder, an output that cannot be written, a last save that failed,
/// a file past the size limit; 128 + the signal when SIGINT, SIGTERM or SIGHUP ended an otherwise clean run).
int runGame(const Options& options);

/// The content folder: options' --content (which must hold a scene list), else the one beside the
/// program. Empty, with the fault logged, when there is none.
std::string contentFolder(const Options& options, Log& log);

/// The folder of the progress store: options' --data-dir, else the platform's per-user data folder.
/// Empty, with the fault logged, when there is none.
std::string dataFolder(const Options& options, Log& log);

}  // namespace sidearm
