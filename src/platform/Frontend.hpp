#pragma once
// Runs the World's frames on a platform: the SDL2 window, or headless.
#include <memory>
#include <string>

namespace sidearm {

class World;
class AudioOut;
class ComponentRegistry;

/// How a run goes.
struct RunOptions {
    bool headless = false;        ///< no window, fixed frame time, recording audio
    long frames = -1;             ///< stop after this many frames (-1: no limit)
    double seconds = -1;          ///< stop after this much game time... of unscaled frame time (-1: no limit)
    float frameTime = 1.0f / 60;  ///< headless frame time in seconds
    std::string inputFile;        ///< scripted input to apply (JSON), empty for none
    std::string recordFile;       ///< write the played input here at exit, empty for none
    bool showFps = false;         ///< frame rate and frame time: drawn in the window, one line at exit headless
    bool fullscreen = false;      ///< the window fills the screen
    int width = 0, height = 0;    ///< the window's size when it opens; 0: the default
};

/// A platform that runs a World's frames: the window, headless, or a backend of a new platform
/// (src/platform/template holds the outline to start one from).
class Frontend {
public:
    virtual ~Frontend() = default;
    /// Open what the platform needs (window, context); false, with the reason logged, when it cannot.
    virtual bool open() = 0;
    /// Run until the options' limits, the platform's close or a quit; the exit code.
    virtual int run() = 0;
};

/// The platform for these options; the one place that chooses between backends.
std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options);

/// The audio output for a run: the SDL mixer with a window, a recorder headless (or when no device opens).
std::unique_ptr<AudioOut> makeAudio(bool headless);

/// Check a scripted input file before the run; empty when sound, else one line naming the file,
/// the event's index and what is wrong. Calls name kinds and operations of registry.
std::string checkInputFile(const std::string& path, const ComponentRegistry& registry);

/// Run until the limits of options, the window closes or a component quits; returns the exit code
/// (0 done, 1 the platform failed: no window could open, 3 bad content such as a faulty input file).
int runFrontend(World& world, const RunOptions& options);

}  // namespace sidearm
