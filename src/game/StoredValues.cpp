/*
 * Fits a stored number into the caller's range and logs when that changed it.
 */
#include "game/StoredValues.hpp"

#include <algorithm>
#include <string>

#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"

namespace sidearm {

std::int32_t readClamped(Host& host, std::string_view who, std::string_view key, std::int32_t lo, std::int32_t hi) {
    const std::int32_t stored = host.store().read(key);
    // Needs lo <= hi, as std::clamp is undefined otherwise; with 0..5, a stored 9 gives 5.
    const std::int32_t used = std::clamp(stored, lo, hi);
    // The store keeps the outside value, so a later read warns again.
    if (used != stored)
        host.log().warning(std::string(who) + ": stored \"" + std::string(key) + "\" " + std::to_string(stored) + " is outside " +
                           std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(used));
    return used;
}

}  // namespace sidearm
