/*
 * Holds the combat steps that enemy components share, as free functions that keep no state:
 * health, the warned flag and the bar's rectangle belong to the caller. They take hits, fire
 * shots, pay for kills, size health bars and work out movement. Optional pieces such as the
 * muzzle, the bar or the game master may be missing.
 */
#include "enemies/EnemyCombat.hpp"

#include <algorithm>

#include "game/LevelFlow.hpp"
#include "host/Body.hpp"
#include "host/CircleCollider.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/ParticleEffect.hpp"
#include "host/UIRect.hpp"

namespace sidearm::enemy {

namespace {
constexpr float kBulletDamage = 20, kMineDamage = 100, kMaxHealth = 500;
constexpr float kBarHeight = 100;
}  // namespace

void takeHit(Component& victim, float& health, Object& other) {
    if (other.hasTag("bullet")) {
        victim.host().remove(other);
        // The clamp also lifts health already below zero back to 0.
        health = std::clamp(health - kBulletDamage, 0.f, kMaxHealth);
    }
    if (other.hasTag("mayin")) {
        if (auto* circle = other.get<CircleCollider>()) circle->setEnabled(false);
        // Health may go negative here: 30 becomes -70, so a death test must not look for exactly
        // 0.
        health -= kMineDamage;
    }
}

bool fireShot(Component& shooter, const TemplateRef& shot, bool bulletway, ParticleEffect* muzzle, bool& warned) {
    const Transform& t = shooter.transform();
    // A template that is named but missing fails the scene's load; an unset one is reported once
    // (a shooter tries twice a second) and the shot is skipped.
    Object* copy = shot ? shooter.host().spawn(shot, t.position(), t.rotation()) : nullptr;
    if (!shot && !warned) {
        warned = true;
        shooter.host().log().error(shooter.object().path() + ": no enemy bullet template (ebullet) set; no shot");
    }
    if (copy) {
        // At yaw 180 the local -x points along world +x, so a bulletway shot then flies right at
        // 150.
        const Vec3 way = t.rotateDirection({bulletway ? -1.f : 1.f, 0, 0}) * kShotSpeed;
        if (auto* body = copy->get<Body>()) body->setVelocity(way.xy());
    }
    if (muzzle) muzzle->play();
    return copy != nullptr;
}

void payKill(Component& victim, std::int32_t enemyint) {
    Object* gmObject = victim.host().findByName("_GM");
    if (!gmObject) return;
    if (auto* flow = gmObject->get<LevelFlow>()) flow->CoinAdd(enemyint * 10);
}

void sizeBar(UIRect* rect, float width) {
    if (rect) rect->size = {width, kBarHeight};
}

Vec3 stepToward(Vec3 from, Vec2 to, float step) {
    const Vec2 gap = to - from.xy();
    const float left = gap.length();
    // Landing exactly on the point avoids overshoot and a division by zero. Otherwise, from (0, 0)
    // to (3, 4) with step 2, the gap of 5 is scaled by 0.4, giving (1.2, 1.6).
    if (left == 0 || left <= step) return {to.x, to.y, 0};
    const Vec2 at = from.xy() + gap * (step / left);
    return {at.x, at.y, 0};
}

UIRect* barRectOf(Component& who, const char* kind, Image* bar) {
    if (bar) return bar->object().get<UIRect>();
    // Nothing here remembers that this was logged, so calling it every frame would repeat the
    // error.
    who.host().log().error(who.object().path() + ": " + kind + " has no health bar image (hlt) set");
    return nullptr;
}

}  // namespace sidearm::enemy
