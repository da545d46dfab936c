#pragma once
// One run of the game: the progress store, the sound, the adverts, the World with its first scene,
// the frontend that runs its frames and the outputs left at exit. It keeps all of that itself and goes
// a frame a step, as the backend's loop calls it. main() parses the command line and calls runGame.
#include <memory>
#include <string>

#include "app/Options.hpp"
#include "host/Log.hpp"
#include "platform/FrameStep.hpp"

namespace sidearm {

class AudioOut;
class Backend;
class DemoStore;
class Frontend;
class MenuDemo;
class OutputGuard;
class SimulatedAds;
class SqliteStore;
class World;

/// A run of the game, from its first scene to what it leaves behind.
class Game final : public FrameStep {
public:
    /// Everything up to the first frame on backend, which the run keeps: the content and data folders,
    /// the store, the sound, the adverts, the World and its scene, the frontend. Null, with code set to
    /// the exit code, when the run ends before its first frame (bad content or usage); then all it
    /// opened is closed again.
    static std::unique_ptr<Game> start(const Options& options, std::unique_ptr<Backend> backend, int& code);
    struct Key;  ///< only start() makes one
    /// Use start().
    Game(const Options& options, std::unique_ptr<Backend> backend, const Key&);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// One frame; false once the run is over.
    bool step() override;
    /// What the frontend asks to wait before the next frame.
    double idle() override;
    /// Commit the store now: the page or app went out of sight.
    void hidden() override;
    /// Write the screenshot and the dump, close the World and make the last save; the exit code
    /// (0 done, 1 the platform failed: no window could open, 3 bad content or data: the scene, an input
    /// file, an output that cannot be written, a last save that failed).
    int finish() override;
    /// The platform the run is on, whose loop is to drive it.
    Backend& backend() { return *backend_; }

private:
    bool open();          // false: code_ says why the run cannot start
    bool fail(int code);  // code_ = code; false

    Options options_;
    std::unique_ptr<Backend> backend_;    // first in, last out: the frontend and the sound are its
    Log boot_;                            // lines before the World exists, and after it goes (the store's own)
    std::unique_ptr<OutputGuard> guard_;  // what every output write keeps off, for the whole run
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<SimulatedAds> ads_;
    std::unique_ptr<DemoStore> demoStore_;  // what the World writes to: the store, or the demo's stand-in
    std::unique_ptr<World> world_;
    std::unique_ptr<MenuDemo> demo_;  // in a window only
    std::unique_ptr<Frontend> frontend_;
    int code_ = kExitDone;
    bool running_ = false;   // the frontend started and has frames to go
    bool finished_ = false;  // finish() has run
};

/// Run the game as options ask on the backend they choose, logging to the console; the process exit
/// code (see Game::finish; 2 also for an output that would overwrite what the run reads or keeps).
int runGame(const Options& options);

/// The content folder: options' --content (which must hold a scene list), else the one beside the
/// program. Empty, with the fault logged, when there is none.
std::string contentFolder(const Options& options, Backend& backend, Log& log);

/// The folder of the progress store: options' --data-dir, else the platform's per-user data folder.
/// Empty, with the fault logged, when there is none.
std::string dataFolder(const Options& options, Backend& backend, Log& log);

}  // namespace sidearm
