#pragma once
// The game's kinds of component, built-ins and its own, in one list (ComponentList.cpp).

namespace sidearm {

class ComponentRegistry;

/// Register every built-in and game component kind: the list a World is handed.
void registerAllComponents(ComponentRegistry& r);

}  // namespace sidearm
