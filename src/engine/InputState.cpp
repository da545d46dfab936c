/*
 * Looks up input axes by name.
 */
#include "engine/InputState.hpp"

namespace sidearm {

float InputState::axis(std::string_view name) const {
    // The map's transparent comparison spares a temporary string.
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

}  // namespace sidearm
