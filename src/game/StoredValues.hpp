#pragma once
// Reading stored progress safely: the store holds whatever a damaged or edited save left there, so
// readers clamp it to what they can use.
#include <cstdint>
#include <string_view>

namespace sidearm {

class Host;

/// The stored value under key, clamped to lo..hi; a value outside writes one warning line naming
/// who read it, the key, the value and what is used instead. The store itself is left as it is.
std::int32_t readClamped(Host& host, std::string_view who, std::string_view key, std::int32_t lo, std::int32_t hi);

}  // namespace sidearm
