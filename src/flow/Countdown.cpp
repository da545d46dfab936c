#include "flow/Countdown.hpp"

#include <cmath>
#include <string>

#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Text.hpp"

namespace sidearm {

void Countdown::fields(Fields<Countdown>& f) {
    f.setting("CountdownFrom", &Countdown::CountdownFrom).setting("CountdownText", &Countdown::CountdownText);
}

void Countdown::onStart() {
    if (!CountdownText) host().log().error("STATUS INDICATOR: No text object referenced!");
}

std::string Countdown::label(double remaining) {
    if (remaining < 1) return "GO!";
    return std::to_string(std::llround(remaining));  // halves away from zero
}

void Countdown::onUpdate() {
    // The level clock, so a countdown made later counts only what is left, and a pause stops it.
    const double remaining = static_cast<double>(CountdownFrom) - host().levelTime();
    if (CountdownText) CountdownText->text = label(remaining);
    if (remaining < 0) TimeUp();
}

void Countdown::TimeUp() {
    if (gone_) return;
    gone_ = true;
    host().remove(object());
}

}  // namespace sidearm
