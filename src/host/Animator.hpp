#pragma once
// An object's animation player: named boolean flags and numbers that art and tests read.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Holds animation flags and numbers; the renderer shows some of them (a running stride, a fallen figure).
class Animator final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Animator";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Animator>& f);

    /// Named values of one type, in the order first set.
    template <class V>
    using Entries = std::vector<std::pair<std::string, V>>;

    /// Set a flag.
    void setBool(std::string_view name, bool v) { put(flags_, name, v); }
    /// A flag, false when never set.
    bool getBool(std::string_view name) const {
        const bool* v = find(flags_, name);
        return v && *v;
    }
    /// Set a number.
    void setFloat(std::string_view name, float v) { put(numbers_, name, v); }
    /// A number, 0 when never set.
    float getFloat(std::string_view name) const {
        const float* v = find(numbers_, name);
        return v ? *v : 0.f;
    }
    /// Every flag.
    const Entries<bool>& flags() const { return flags_; }
    /// Every number.
    const Entries<float>& numbers() const { return numbers_; }

private:
    // An animator holds a handful of names, set every frame by their owners: a short list in one block,
    // searched in place, costs less than a tree and makes no string.
    template <class V>
    static const V* find(const Entries<V>& list, std::string_view name) {
        for (const auto& [key, value] : list)
            if (key == name) return &value;
        return nullptr;
    }
    template <class V>
    static void put(Entries<V>& list, std::string_view name, V v) {
        for (auto& [key, value] : list) {
            if (key == name) {
                value = v;
                return;
            }
        }
        list.emplace_back(std::string(name), v);
    }

    Entries<bool> flags_;
    Entries<float> numbers_;
};

}  // namespace sidearm
