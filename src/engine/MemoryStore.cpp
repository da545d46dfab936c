/*
 * Looks integers up in a map by string_view, so only a key's first write builds a string.
 */
#include "engine/MemoryStore.hpp"

namespace sidearm {

std::int32_t MemoryStore::read(std::string_view key) {
    auto it = values_.find(key);
    // A key never written reads as 0 and is not added.
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::write(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

}  // namespace sidearm
