/*
 * Loads a fixed position in the scene list when an object tagged "Player" enters the trigger.
 */
#include "flow/Restarter.hpp"

#include "host/Host.hpp"

namespace sidearm {

namespace {
constexpr int kRestartScene = 1;
}

void Restarter::fields(Fields<Restarter>&) {}

void Restarter::onTriggerEnter(Object& other) {
    if (other.hasTag("Player")) host().loadScene(kRestartScene);
}

}  // namespace sidearm
