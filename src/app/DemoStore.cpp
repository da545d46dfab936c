/*
 * Sends each read and write to the player's store or the scratch one by a mode that begin(),
 * closing() and end() set in that order.
 */
#include "app/DemoStore.hpp"

namespace sidearm {

std::int32_t DemoStore::read(std::string_view key) { return mode_ == Mode::Demo ? scratch_.read(key) : store_.read(key); }

void DemoStore::write(std::string_view key, std::int32_t value) {
    if (mode_ == Mode::Player) store_.write(key, value);
    if (mode_ == Mode::Demo) scratch_.write(key, value);
}

void DemoStore::commit() {
    if (mode_ == Mode::Player) store_.commit();
}

void DemoStore::begin() {
    store_.commit();  // what the menu wrote so far is the player's
    // Emptied at each start, so a second demo sees nothing the first one wrote.
    scratch_ = MemoryStore();
    mode_ = Mode::Demo;
}

void DemoStore::closing() { mode_ = Mode::Closing; }

void DemoStore::end() { mode_ = Mode::Player; }

}  // namespace sidearm
