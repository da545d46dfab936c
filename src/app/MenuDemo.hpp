#pragma once
// The menu's demo: after a quiet spell in the menu, a level plays itself from a winning run shipped in
// content/demo/ (NAME.json, in the --input format, for the level NAME), under a "DEMO" label, until a key,
// touch or button, the run's end or its win brings the menu back. A throw-away store stands in meanwhile.
#include <optional>
#include <string>
#include <vector>

#include "app/LevelView.hpp"
#include "platform/InputMapper.hpp"
#include "platform/ScriptedInput.hpp"

namespace sidearm {

class World;
class DemoStore;

/// Watches the menu and plays the demo; call endOfFrame at the end of every frame.
class MenuDemo final {
public:
    /// The menu is quiet this long (seconds of game time) before the demo starts.
    static constexpr double kQuietSeconds = 30;
    /// Seconds the level plays on after its run's last event, or after its win, before the menu returns.
    static constexpr double kAfterRun = 3;

    /// Demos from the runs in folder (those named after a scene of the list); store is the World's.
    MenuDemo(World& world, DemoStore& store, const std::string& folder);

    /// After each frame (World::setEndOfFrame): counts the quiet, starts, plays and ends the demo.
    void endOfFrame();
    /// Whether a demo plays (from its start to the menu's return).
    bool playing() const { return stage_ != Stage::Menu; }
    /// The levels the demo can play, in the order it plays them.
    const std::vector<std::string>& levels() const { return levels_; }

private:
    enum class Stage { Menu, Loading, Playing, Returning };
    void start();
    void stop();
    void label();

    World& world_;
    DemoStore& store_;
    std::string folder_;
    std::vector<std::string> levels_;
    std::size_t next_ = 0;
    Stage stage_ = Stage::Menu;
    unsigned long hands_ = 0;
    double quietSince_ = 0, doneAt_ = -1;
    std::optional<ScriptedInput> script_;
    std::optional<InputMapper> mapper_;
    std::optional<LevelView> view_;
};

}  // namespace sidearm
