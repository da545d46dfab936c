#pragma once
// An object's animation player: named boolean flags and numbers that art and tests read.
#include <map>
#include <string>
#include <string_view>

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

    /// Set a flag.
    void setBool(std::string_view name, bool v) { flags_[std::string(name)] = v; }
    /// A flag, false when never set.
    bool getBool(std::string_view name) const {
        auto it = flags_.find(std::string(name));
        return it != flags_.end() && it->second;
    }
    /// Set a number.
    void setFloat(std::string_view name, float v) { numbers_[std::string(name)] = v; }
    /// A number, 0 when never set.
    float getFloat(std::string_view name) const {
        auto it = numbers_.find(std::string(name));
        return it == numbers_.end() ? 0.f : it->second;
    }
    /// Every flag.
    const std::map<std::string, bool>& flags() const { return flags_; }
    /// Every number.
    const std::map<std::string, float>& numbers() const { return numbers_; }

private:
    std::map<std::string, bool> flags_;
    std::map<std::string, float> numbers_;
};

}  // namespace sidearm
