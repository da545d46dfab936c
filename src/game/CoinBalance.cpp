/*
 * Holds no state of its own: a caller adds with plus, then hands the result to write.
 */
#include "game/CoinBalance.hpp"

#include <algorithm>

#include "game/Keys.hpp"
#include "host/Host.hpp"
#include "host/Store.hpp"

namespace sidearm {

std::int32_t CoinBalance::read(Host& host) { return host.store().read(kCoinKey); }

void CoinBalance::write(Host& host, std::int32_t balance) { host.store().write(kCoinKey, balance); }

std::int32_t CoinBalance::plus(std::int32_t balance, std::int64_t amount) {
    // Summing in 64 bits first makes 2147483647 + 5 give 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{balance} + amount, INT32_MIN, INT32_MAX));
}

}  // namespace sidearm
