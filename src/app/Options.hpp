#pragma once
// The command line of the sidearm executable, parsed into a plain value so tests can check it.
#include <cstdint>
#include <string>
#include <vector>

namespace sidearm {

/// Process exit codes.
enum ExitCode : int { kExitDone = 0, kExitUsage = 2, kExitContent = 3 };

/// The frames a proof simulates over all its branches by default, and at most: a count, not a time,
/// so that a level proven on one machine is proven on any.
inline constexpr long kDefaultProveFrames = 6'000'000;
inline constexpr long kMaxProveFrames = 2'000'000'000;  // within a 32-bit long, as the web build has

/// What a run is asked to do.
struct Options {
    bool headless = false;                   ///< no window; fixed frame time
    std::string scene = "Menu";              ///< scene of the list to start in: the menu, the game's front door
    std::string sceneFile;                   ///< a scene file outside the list; overrides scene
    long frames = -1;                        ///< frames to run, -1 when not given
    double seconds = -1;                     ///< seconds of unscaled frame time to run, -1 when not given
    float frameTime = 1.0f / 60;             ///< headless frame time
    std::uint64_t seed = 1;                  ///< random seed
    std::string dataDir;                     ///< folder of the progress store; empty: the per-user data folder
    std::string contentDir;                  ///< folder of scenes/ and templates/; empty: the one beside the program
    std::string dumpFile;                    ///< write the world's state as JSON here at exit
    std::string inputFile;                   ///< scripted input (JSON)
    std::string recordFile;                  ///< write the played input here at exit
    std::string screenshotFile;              ///< save a PNG picture of the last frame here at exit
    float adDelay = 0.5f;                    ///< seconds before the simulated adverts load
    float adShow = 2.0f;                     ///< seconds a simulated advert runs
    bool adFailLoad = false;                 ///< every simulated advert fails to load
    bool adFailShow = false;                 ///< every simulated advert fails to show
    bool mute = false;                       ///< no sound at all: no audio device is opened
    bool showFps = false;                    ///< frame rate and frame time: an overlay in the window, a line at exit headless
    bool fullscreen = false;                 ///< the window fills the screen (--window takes it back)
    int width = 0, height = 0;               ///< the window's size (--geometry WxH); 0: the default
    bool profile = false;                    ///< print the time spent in each phase of the frame at exit
    std::string prove;                       ///< a level to prove winnable (--prove); empty: play
    bool noKills = false;                    ///< the proof must win without a kill
    bool allKills = false;                   ///< the proof must kill every enemy soldier first
    long proveBudget = kDefaultProveFrames;  ///< frames the proof may simulate, over all its branches
    double proveTime = 900;                  ///< seconds of wall time the proof may take at most (a safety net)
    bool help = false;                       ///< print the help and stop
    bool version = false;                    ///< print the version and stop
};

/// The outcome of parsing: options to run with, or an exit code and the text to print.
struct ParsedCommandLine {
    Options options;
    bool run = true;      ///< false: print message and exit with exitCode
    int exitCode = 0;     ///< kExitDone for --help and --version, kExitUsage for bad usage
    std::string message;  ///< help or version (stdout), or the fault with the usage line (stderr)
};

/// Headless runs last this long when neither --frames nor --seconds is given.
inline constexpr double kDefaultHeadlessSeconds = 10;
/// The longest run --seconds may ask for: one day. Headless frames run as fast as the machine goes,
/// so a larger figure would be a run that never ends.
inline constexpr double kMaxRunSeconds = 86400;
/// The most frames --frames may ask for (a day at about 115 frames a second).
inline constexpr long kMaxRunFrames = 10'000'000;

/// Parse the arguments after the program name, by the table of options that also writes the help.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

/// The fault of a --scene name that the scene list lacks, naming the list's scenes; "" when the list holds it
/// (or is empty: then the list itself is the fault, and loading says so).
std::string unknownSceneFault(const std::string& scene, const std::vector<std::string>& sceneList);

/// The one-line usage summary.
std::string usageLine();

/// The full help text.
std::string helpText();

}  // namespace sidearm
