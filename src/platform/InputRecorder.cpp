/*
 * Collects played input as a JSON array of timed events. Pointer moves are thinned by holding the
 * latest in pendingPointer_; presses, releases and wheel turns flush it first, which keeps the
 * events in order. events() adds a pending move to a copy only.
 */
#include "platform/InputRecorder.hpp"

#include "engine/OutputFile.hpp"

namespace sidearm {

using nlohmann::json;

void InputRecorder::flushPointer() {
    if (!pendingPointer_) return;
    add({{"t", pendingT_}, {"pointer", {pendingPointer_->x, pendingPointer_->y}}});
    lastPointer_ = pendingPointer_;
    lastPointerT_ = pendingT_;
    pendingPointer_.reset();
}

void InputRecorder::press(double t, const std::string& control) {
    flushPointer();  // aim first: a press replays where the pointer was, not where it was 0.1 s before
    add({{"t", t}, {"press", control}});
}

void InputRecorder::release(double t, const std::string& control, bool click) {
    flushPointer();
    json e{{"t", t}, {"release", control}};
    if (!click) e["click"] = false;
    add(std::move(e));
}

void InputRecorder::pointer(double t, Vec2 p) {
    // A return to the last written point still counts while another move is pending, or that
    // outdated move would be written.
    if (lastPointer_ && *lastPointer_ == p && !pendingPointer_) return;
    pendingPointer_ = p;
    pendingT_ = t;
    // After a write at 1.00 s, a move at 1.04 waits and one at 1.11 replaces it and is written.
    if (t - lastPointerT_ >= kPointerInterval) flushPointer();
}

void InputRecorder::wheel(double t, float v) {
    if (v == 0) return;
    flushPointer();
    add({{"t", t}, {"wheel", v}});
}

json InputRecorder::events() const {
    json out = events_;
    if (pendingPointer_) out.push_back({{"t", pendingT_}, {"pointer", {pendingPointer_->x, pendingPointer_->y}}});
    return out;
}

bool InputRecorder::write(const std::string& path, std::string& error) const {
    std::string why;
    if (OutputFile::write(path, events().dump(1) + '\n', why)) return true;
    error = "cannot write the input record " + path + " (" + why + ")";
    return false;
}

}  // namespace sidearm
