#pragma once
// A progress store that lives only as long as the process: the default for tests and tools.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "host/Store.hpp"

namespace sidearm {

/// Keys and values in a map; commit() only counts, so tests can see that the engine calls it.
class MemoryStore final : public Store {
public:
    MemoryStore() = default;

    std::int32_t read(std::string_view key) override;
    void write(std::string_view key, std::int32_t value) override;
    void commit() override { ++commits_; }

    /// Number of commit() calls so far.
    long commits() const { return commits_; }
    /// Every key written so far, in key order.
    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
    long commits_ = 0;
};

}  // namespace sidearm
