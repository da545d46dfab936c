#pragma once
// The seam between the game and a platform: everything the app asks of one. Each backend is one folder
// of src/platform (sdl/, headless/, template/ the outline of a new one) with one class deriving from
// Backend; the app picks one in a single place and reaches the platform through nothing else.
#include <memory>
#include <string>

#include "host/Math.hpp"

namespace sidearm {

class AudioOut;
class FrameStep;
class Frontend;
class World;
struct RunOptions;

/// A platform the game runs on.
class Backend {
public:
    virtual ~Backend() = default;
    /// The folder holding the running program, ending in "/"; empty, with error set to the platform's
    /// reason, when the platform cannot tell. The content shipped with the game is found from it.
    virtual std::string programFolder(std::string& error) = 0;
    /// The platform's per-user data folder of the game (created when missing); empty, with error set,
    /// when there is none.
    virtual std::string userDataFolder(std::string& error) = 0;
    /// The sound device, or null with why set when none opens (the run then records what would sound).
    virtual std::unique_ptr<AudioOut> openAudio(std::string& why) = 0;
    /// The frontend that runs world's frames as options ask; the World outlives it.
    virtual std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) = 0;
    /// Draw world (adverts included) at size pixels and save it as a PNG file; false with error set
    /// when drawing or writing fails.
    virtual bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) = 0;
    /// Whether the platform runs threads of the game's own; a browser page without cross-origin isolation
    /// has none, and the advert service then works on the game thread.
    virtual bool threads() const { return true; }
    /// Drive run to its end: step() once a frame until it says stop, then finish(); the exit code.
    /// The run may own this backend (the game's does): once run is gone the loop touches nothing of
    /// its own. A loop that hands the run to the platform and returns before it ends (a browser's)
    /// keeps run, returns 0, and the process ends with finish()'s code later.
    virtual int loop(std::unique_ptr<FrameStep> run) = 0;
};

}  // namespace sidearm
