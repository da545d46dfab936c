#pragma once
// Reading and changing stored progress safely: the store holds whatever a damaged or edited save
// left there, so readers clamp it to what they can use, and coin arithmetic never wraps round.
#include <cstdint>
#include <string_view>

namespace sidearm {

class Host;

/// balance + amount, held within the 32-bit range instead of wrapping round.
std::int32_t addCoins(std::int32_t balance, std::int64_t amount);

/// The stored value under key, clamped to lo..hi; a value outside writes one warning line naming
/// who read it, the key, the value and what is used instead. The store itself is left as it is.
std::int32_t readClamped(Host& host, std::string_view who, std::string_view key, std::int32_t lo, std::int32_t hi);

}  // namespace sidearm
