#pragma once
// The process-wide table behind Ref: one slot per living object, a generation per slot.
// Class-wide Refs outlive any one World, so the table belongs to the process, not to a World.
#include <cstdint>
#include <vector>

#include "host/Ref.hpp"

namespace sidearm {

/// Hands out generation-checked handles; a released handle never reads as alive again.
/// Used on the game thread only (Refs are read there), so it takes no lock.
class HandleTable final {
public:
    /// The one table of the process.
    static HandleTable& instance();

    /// A fresh handle for a new object (a free slot is reused under a newer generation).
    Handle acquire();
    /// The object is gone: every handle to the slot goes dead and the slot is free again.
    void release(Handle h);
    /// Whether h is the slot's current generation.
    bool alive(Handle h) const { return detail::alive(h); }

private:
    HandleTable() : gens_(1, 0) { publish(); }  // slot 0 is never handed out
    // Show the generations to detail::alive (after every change of gens_' storage or size).
    void publish() { detail::handleGenerations = {gens_.data(), static_cast<std::uint32_t>(gens_.size())}; }
    std::vector<std::uint32_t> gens_;
    std::vector<std::uint32_t> free_;
};

}  // namespace sidearm
