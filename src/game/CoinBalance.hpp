#pragma once
// The coin balance as the store keeps it. The game master, the menu, the shop and the rewarded advert
// each keep a copy; they all read, change and store it through here, so the key and the arithmetic are
// written once.
#include <cstdint>

namespace sidearm {

class Host;

/// Reads and writes the stored coin balance ("cointp").
class CoinBalance final {
public:
    /// The stored balance (0 on a fresh store).
    static std::int32_t read(Host& host);
    /// Store a balance; a read later in the same frame sees it.
    static void write(Host& host, std::int32_t balance);
    /// balance + amount, held within the 32-bit range instead of wrapping round.
    static std::int32_t plus(std::int32_t balance, std::int64_t amount);
};

}  // namespace sidearm
