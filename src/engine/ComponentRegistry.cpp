/*
 * Finds a component's kind by its runtime type and runs its operations by name. The match is on
 * the exact type, so a class derived from a registered one is unknown until registered itself.
 */
#include "engine/ComponentRegistry.hpp"

#include "host/Component.hpp"

namespace sidearm {

const ComponentInfo* ComponentRegistry::of(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : find(it->second);
}

bool ComponentRegistry::call(Component& c, const std::string& op) const {
    const ComponentInfo* info = of(c);
    if (!info) return false;
    for (const auto& o : info->fields.operations)
        if (o.name == op) {
            // Operations take their owner as a Component*, whatever the kind.
            o.call(static_cast<void*>(&c));
            return true;
        }
    return false;
}

}  // namespace sidearm
