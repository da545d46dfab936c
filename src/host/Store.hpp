#pragma once
// The persistent progress store: signed 32-bit integers under case-sensitive text keys.
#include <cstdint>
#include <string_view>

namespace sidearm {

/// Read gives 0 for an absent key; write replaces and is visible to the next read at once.
class Store {
public:
    virtual ~Store() = default;
    /// The integer under key, 0 when absent.
    virtual std::int32_t read(std::string_view key) = 0;
    /// Store value under key.
    virtual void write(std::string_view key, std::int32_t value) = 0;
    /// Make every write so far permanent (the engine calls it; components need not).
    virtual void commit() = 0;
};

}  // namespace sidearm
