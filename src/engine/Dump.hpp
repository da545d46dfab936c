#pragma once
// A readable snapshot of a world: every object with its components' declared fields (sidearm --dump FILE).
#include <string>

#include <nlohmann/json.hpp>

namespace sidearm {

class World;

/// Every live object, parents before children: path, name, tag, layer, shown (own flag and in the scene),
/// world placement, and each
/// component's declared fields (settings and run-time state) with their values.
nlohmann::ordered_json dumpWorld(World& world);
/// Write dumpWorld(world) to path as indented JSON; false with error set when the file cannot be written.
bool writeDump(World& world, const std::string& path, std::string& error);

}  // namespace sidearm
