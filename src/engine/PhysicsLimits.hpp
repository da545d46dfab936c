#pragma once
// What one scene may ask of the physics. A scene past these is refused at load (the file is named); a
// world that grows past them at run time, or a step that would do more work than they allow, ends the
// run with an error instead of a hang or a crash inside the physics library.
#include <cstddef>

namespace sidearm {

/// Bodies one scene may hold, at load and at any moment after.
inline constexpr std::size_t kMaxBodies = 20000;
/// Colliders (fixtures) one scene may hold.
inline constexpr std::size_t kMaxFixtures = 40000;

}  // namespace sidearm
