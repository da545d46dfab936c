#pragma once
// Records a game played in the window as a scripted input file, so the play can be replayed headless.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/Math.hpp"

namespace sidearm {

/// Collects presses, releases, pointer moves and wheel turns with their run time.
class InputRecorder final {
public:
    /// Pointer moves closer together than this are merged into the later one.
    static constexpr double kPointerInterval = 0.1;

    /// A control (a Button's object name) was pressed at run time t.
    void press(double t, const std::string& control);
    /// A control was released; click false when the pointer left the Button first.
    void release(double t, const std::string& control, bool click = true);
    /// The pointer is at p (screen pixels, origin bottom left).
    void pointer(double t, Vec2 p);
    /// The wheel turned by v this frame.
    void wheel(double t, float v);
    /// The events so far, in the scripted input format (a pending pointer move included).
    nlohmann::json events() const;
    /// Write the events to path; false with error set when it cannot be written.
    bool write(const std::string& path, std::string& error) const;

private:
    void flushPointer();
    void add(nlohmann::json event) { events_.push_back(std::move(event)); }

    nlohmann::json events_ = nlohmann::json::array();
    std::optional<Vec2> lastPointer_;  // as last written
    std::optional<Vec2> pendingPointer_;
    double pendingT_ = 0, lastPointerT_ = -1e9;
};

}  // namespace sidearm
