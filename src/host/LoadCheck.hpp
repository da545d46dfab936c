#pragma once
// A component kind's own check of a file as it loads: content rules that no single setting's type
// states (the menu's level buttons must be named for their levels). The file is refused before
// anything is built, with one line naming the file and the object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// The file being loaded as a check sees it: objects by index, for the component being checked.
class LoadView {
public:
    virtual ~LoadView() = default;
    /// The object that an object-path setting of the checked component names; -1 when it is unset.
    virtual int objectSetting(std::string_view setting) const = 0;
    /// An object's direct children, in order.
    virtual std::vector<int> children(int object) const = 0;
    /// An object's name.
    virtual const std::string& name(int object) const = 0;
    /// Whether an object carries a component of that kind.
    virtual bool carries(int object, std::string_view kind) const = 0;
    /// The value an integer setting of the checked component is given; none when the file leaves it unset.
    virtual std::optional<std::int32_t> intSetting(std::string_view setting) const = 0;
    /// The object that carries the checked component.
    virtual int self() const = 0;
    /// How many objects the file holds (indices 0 up to this, parents before children).
    virtual int objectCount() const = 0;
    /// An object's parent, or -1 at the top.
    virtual int parent(int object) const = 0;
    /// An object's layer (its index in layers.json).
    virtual int layer(int object) const = 0;
    /// Whether the file is a template, checked on its own, rather than a scene.
    virtual bool isTemplate() const = 0;
};

/// What a check found wrong: the object at fault, and why (the loader adds the file and the path).
struct LoadProblem {
    int object;       ///< the object named in the error line
    std::string why;  ///< what is wrong with it
};

/// A kind's check; none means the file is sound as far as this component goes.
using LoadCheck = std::optional<LoadProblem> (*)(const LoadView& view);

}  // namespace sidearm
