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
    void setBool(std::string_view name, bool v) {
        // Found without making a string: many components set their flags every frame.
        if (auto it = flags_.find(name); it != flags_.end())
            it->second = v;
        else
            flags_.emplace(std::string(name), v);
    }
    /// A flag, false when never set.
    bool getBool(std::string_view name) const {
        auto it = flags_.find(name);
        return it != flags_.end() && it->second;
    }
    /// Set a number.
    void setFloat(std::string_view name, float v) {
        if (auto it = numbers_.find(name); it != numbers_.end())
            it->second = v;
        else
            numbers_.emplace(std::string(name), v);
    }
    /// A number, 0 when never set.
    float getFloat(std::string_view name) const {
        auto it = numbers_.find(name);
        return it == numbers_.end() ? 0.f : it->second;
    }
    /// Every flag.
    const std::map<std::string, bool, std::less<>>& flags() const { return flags_; }
    /// Every number.
    const std::map<std::string, float, std::less<>>& numbers() const { return numbers_; }

private:
    std::map<std::string, bool, std::less<>> flags_;
    std::map<std::string, float, std::less<>> numbers_;
};

}  // namespace sidearm
