#pragma once
// A scripted input file: a JSON list of timed events that press and release controls, call
// button-bound operations, move the pointer and turn the wheel, so a run can be replayed headless.
//
//     [{"t": 0.5, "press": "Right"}, {"t": 1.0, "release": "Right"},
//      {"t": 1.2, "call": {"object": "Player", "component": "Player", "op": "Fire"}},
//      {"t": 1.5, "pointer": [640, 360]}, {"t": 2.0, "wheel": -1}]
//
// "t" is seconds of run time (unscaled frame time), so a paused game still gets the event that unpauses it.
// A release may carry "click": false (released away from the Button).
#include <optional>
#include <string>
#include <vector>

#include "host/Math.hpp"

namespace sidearm {

class World;
class ComponentRegistry;
class InputMapper;

/// A checked script and how far it has been applied.
class ScriptedInput final {
public:
    /// What an event does.
    enum class Kind { Press, Release, Call, Pointer, Wheel };
    /// One timed event.
    struct Event {
        double t = 0;
        Kind kind = Kind::Press;
        std::string control;                ///< Press, Release
        bool click = true;                  ///< Release
        std::string object, component, op;  ///< Call
        Vec2 pointer{};                     ///< Pointer, screen pixels, origin bottom left
        float wheel = 0;                    ///< Wheel
    };

    /// Read and check a whole file against the registry's kinds and operations. On a fault: none, and
    /// error is one line "FILE: event INDEX: WHAT" (or "FILE: WHAT" for the file as a whole).
    static std::optional<ScriptedInput> load(const std::string& path, const ComponentRegistry& registry, std::string& error);
    /// Check an already parsed JSON text (load() reads the file and calls it); path names it in errors.
    static std::optional<ScriptedInput> parse(const std::string& path, const std::string& text, const ComponentRegistry& registry,
                                              std::string& error);

    /// After the scene has loaded: every pressed or released control must be carried by a Button of it.
    /// Empty when all are, else the error line.
    std::string checkControls(World& world) const;
    /// Apply every event due by run time `clock` (seconds) that has not been applied yet.
    void apply(World& world, InputMapper& mapper, double clock);
    /// Whether every event has been applied.
    bool done() const { return next_ >= events_.size(); }
    /// The events, in order.
    const std::vector<Event>& events() const { return events_; }

private:
    std::string path_;
    std::vector<Event> events_;
    std::size_t next_ = 0;
};

}  // namespace sidearm
