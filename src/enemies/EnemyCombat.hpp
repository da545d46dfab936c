#pragma once
// What the enemy soldier and the war plane share: hits taken, the shot, the kill's pay, the move.
#include <cstdint>

#include "host/Math.hpp"
#include "host/Template.hpp"

namespace sidearm {

class Component;
class Object;
class Image;
class ParticleEffect;
class UIRect;

namespace enemy {

/// Speed of every enemy shot, world units per second.
inline constexpr float kShotSpeed = 150;

/// A trigger contact began: a player's bullet takes 20 (kept within 0..500) and is removed; a mine's
/// blast takes 100 (unclamped) and its circle is switched off so it hits no one else.
void takeHit(Component& victim, float& health, Object& other);
/// Spawns one enemy shot at the shooter, sent along its local -x (bulletway) or +x turned by its
/// rotation, and plays the muzzle flash. False when no shot was made (an unset template is logged once).
bool fireShot(Component& shooter, const TemplateRef& shot, bool bulletway, ParticleEffect* muzzle, bool& warned);
/// Pays a kill through the game master on the object named "_GM"; nothing when there is none.
void payKill(Component& victim, std::int32_t enemyint);
/// Sizes a health bar: the given width, 100 high. No bar, no change.
void sizeBar(UIRect* rect, float width);
/// One step in the x-y plane toward a point; lands on it when the step reaches it. z becomes 0.
Vec3 stepToward(Vec3 from, Vec2 to, float step);
/// The rectangle of the health bar image, fetched on the first frame; with no image set, logs that once
/// and gives none (the bar step is then skipped).
UIRect* barRectOf(Component& who, const char* kind, Image* bar);

}  // namespace enemy
}  // namespace sidearm
