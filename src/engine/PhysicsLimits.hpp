#pragma once
// What one scene may ask of the physics. A scene past the caps is refused at load (the file is named); at
// run time a spawn that would pass them is refused with one error, and the game goes on. A step that
// would do more work than the budgets allow ends the run as bad content (one error line, exit 3) instead
// of a hang or a crash inside the physics library. The figures come from bench/bench_physics_cap (release
// build, 15 cores shared with other work; docs/contacts.md has the table): at the caps the longest frame at
// 1/60 s stays under 100 ms.
#include <cstddef>

namespace sidearm {

/// Body components one scene may hold, at load and at any moment after. Towers of 8,000 dynamic boxes,
/// all awake and each touching the next: frames of 12 ms on average, 25 ms at the longest, 14 MiB.
inline constexpr std::size_t kMaxBodies = 8000;
/// Collider components (Box2D fixtures) one scene may hold. Towers of 6,000 boxes of two colliders each
/// (24,000 contacts): frames of 28 ms on average, 55 to 75 ms at the longest, 21 MiB.
inline constexpr std::size_t kMaxFixtures = 12000;
/// Box2D contacts (pairs of colliders whose boxes overlap) one step may hold. 250 boxes in one place meet
/// it in their first step, of 50 ms; past it a new contact is refused and the physics stops.
inline constexpr std::size_t kMaxContacts = 30000;
/// Overlaps of collider boxes (as Box2D's broad phase lists them, before any filter) that the colliders
/// built for one step may bring, counted from each new collider's side. The broad phase lists every such
/// pair before the contact budget can act: 8,000 boxes in one place would list 32 million. Counting stops
/// at the bound, so 8,000 boxes in one place are refused in 8 ms.
inline constexpr std::size_t kMaxNewOverlaps = 400000;

}  // namespace sidearm
