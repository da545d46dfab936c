#pragma once
// Every component kind by name: how to make one, its fields and its button-bound operations.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Component;

/// One registered component kind.
struct ComponentInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> make;
    FieldList fields;
};

/// The kinds scene files may name; a World fills it from the list it is handed.
class ComponentRegistry {
public:
    /// Register T under T::kName with the fields T::fields declares.
    template <class T>
    void add() {
        ComponentInfo info{T::kName, typeid(T), []() -> std::unique_ptr<Component> { return Component::make<T>(); }, {}};
        Fields<T> f(info.fields);
        T::fields(f);
        byType_.emplace(info.type, info.name);
        byName_.emplace(info.name, std::move(info));
    }
    /// The kind with that name, or null.
    const ComponentInfo* find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    /// The kind of a component, or null when unregistered.
    const ComponentInfo* of(const Component& c) const;
    /// Every kind, by name.
    const std::map<std::string, ComponentInfo>& all() const { return byName_; }
    /// Call a registered operation of a component; false when the kind or operation is unknown.
    bool call(Component& c, const std::string& op) const;

private:
    std::map<std::string, ComponentInfo> byName_;
    std::map<std::type_index, std::string> byType_;
};

}  // namespace sidearm
