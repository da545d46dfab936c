#include "engine/HandleTable.hpp"

#include "host/Component.hpp"
#include "host/Object.hpp"

namespace sidearm {

HandleTable& HandleTable::instance() {
    static HandleTable table;
    return table;
}

Handle HandleTable::acquire() {
    if (!free_.empty()) {
        std::uint32_t slot = free_.back();
        free_.pop_back();
        return {slot, gens_[slot]};
    }
    gens_.push_back(1);
    publish();
    return {static_cast<std::uint32_t>(gens_.size() - 1), 1};
}

void HandleTable::release(Handle h) {
    if (!alive(h)) return;  // releasing twice must not free the slot twice
    std::uint32_t& g = gens_[h.slot];
    ++g;
    if (g == 0) g = 1;  // after a wrap, 0 stays the generation no handle carries
    free_.push_back(h.slot);
}

namespace detail {
HandleGenerations handleGenerations;
Handle handleOf(const Object* o) { return o ? o->handle() : Handle{}; }
}  // namespace detail

}  // namespace sidearm
