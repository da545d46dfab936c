#pragma once
// The frames of one run on a platform: a window, headless, or the frontend of a new backend. The
// game drives it one frame at a time (FrameStep); a backend's loop says when.
#include <string>

#include "host/Math.hpp"

namespace sidearm {

class World;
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

/// Runs the frames of a World whose scene is loaded: opens the screen, turns the platform's input
/// into presses, runs each frame and shows it. Made by a Backend; src/platform/template holds the
/// outline of a new one.
class Frontend {
public:
    virtual ~Frontend() = default;
    /// Open what the platform needs (window, context) and check the scripted input: 0 to go on,
    /// 1 when the platform fails, 3 for a faulty input file; the reason is logged.
    virtual int start() = 0;
    /// One frame: the platform's input, the World's frame, drawn and shown. False once the run is
    /// over (a limit, the window closed, a quit), which may be before any frame ran.
    virtual bool step() = 0;
    /// Seconds the backend's loop should let pass before the next step, so that frames keep to the
    /// display; asked once after every step that goes on. 0: at once.
    virtual double idle() { return 0; }
    /// End the run: write the record and commit the store; 0, or 3 when the record cannot be written.
    virtual int finish() = 0;
    /// The size in pixels of what the run shows: the window's drawable, or the screen a headless run assumes.
    virtual Vec2 screenSize() const = 0;

    /// Start, step until the end and finish, with no wait between frames (tests and tools); the exit code.
    int runToEnd();
};

/// Check a scripted input file before the run; empty when sound, else one line naming the file,
/// the event's index and what is wrong. Calls name kinds and operations of registry.
std::string checkInputFile(const std::string& path, const ComponentRegistry& registry);

}  // namespace sidearm
