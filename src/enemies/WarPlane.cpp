/*
 * Flies a plane toward a point above the player, shoots in range and drops bombs on a separate
 * clock. onStart looks the player up once, and onUpdate moves and shoots only while that reference
 * holds. Trigger contacts pass health to enemy::takeHit; the next update that finds it at zero or
 * below starts Death, which removes the object and pays.
 */
#include "enemies/WarPlane.hpp"

#include "audio/AudioManager.hpp"
#include "enemies/EnemyCombat.hpp"
#include "host/Body.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/ParticleEffect.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

namespace {
constexpr float kBarPerHealth = 1.f / 40;
constexpr float kBombEvery = 1.5f;
constexpr float kDyingSeconds = 1;
}  // namespace

void WarPlane::fields(Fields<WarPlane>& f) {
    f.runtime("rect", &WarPlane::rect)
        .setting("hlt", &WarPlane::hlt)
        .setting("health", &WarPlane::health)
        .runtime("leftfire", &WarPlane::leftfire)
        .setting("ebullet", &WarPlane::ebullet)
        .runtime("timer", &WarPlane::timer)
        .setting("firetime", &WarPlane::firetime)
        .runtime("target", &WarPlane::target)
        .runtime("moveSpeed", &WarPlane::moveSpeed)
        .runtime("rotationSpeed", &WarPlane::rotationSpeed)
        .setting("maxdistance", &WarPlane::maxdistance)
        .setting("attackdistance", &WarPlane::attackdistance)
        .setting("walkdistance", &WarPlane::walkdistance)
        .runtime("myTransform", &WarPlane::myTransform)
        .runtime("edeath", &WarPlane::edeath)
        .setting("bulletway", &WarPlane::bulletway)
        .runtime("go", &WarPlane::go)
        .setting("speed", &WarPlane::speed)
        .setting("muzzle", &WarPlane::muzzle)
        .setting("enemyint", &WarPlane::enemyint)
        .setting("bomb", &WarPlane::bomb);
}

void WarPlane::onStart() {
    rect = enemy::barRectOf(*this, kName, hlt.get());
    myTransform = &object();
    go = host().findByTag("Player");
    startSequence(BombBomb());
}

void WarPlane::onUpdate() {
    enemy::sizeBar(rect.get(), health * kBarPerHealth);
    // Health can stay at or below zero through the whole dying second, so dying_ keeps later
    // frames from starting Death again.
    if (health <= 0 && !dying_) {
        dying_ = true;
        AudioManager::Play("PlaneDown");
        startSequence(Death());
    }
    if (!go) return;
    target = go;

    Transform& self = transform();
    const Vec3 p = target->transform().position();
    const Vec3 s = self.position();
    // The outer limit ignores z, the inner one includes it. Both measure to the player, though the
    // step heads for height kAltitude.
    if ((p.xy() - s.xy()).length() < walkdistance && (p - s).length() > maxdistance)
        self.setPosition(enemy::stepToward(s, {p.x, kAltitude}, speed * host().deltaTime()));

    // Measured again after the step. Out of range the timer keeps its value; eFire zeroes it and
    // drops any excess, so with firetime 0.5 and 0.2-second frames shots come every 0.6 seconds.
    if ((p - self.position()).length() < attackdistance && !edeath) {
        timer += host().deltaTime();
        if (timer >= firetime) eFire();
    }
}

void WarPlane::onTriggerEnter(Object& other) { enemy::takeHit(*this, health, other); }

void WarPlane::eFire() {
    enemy::fireShot(*this, ebullet, bulletway, muzzle.get(), shotWarned_);
    timer = 0;
}

Sequence WarPlane::BombBomb() {
    for (;;) {
        co_await seconds(kBombEvery);
        const Transform& t = transform();
        Object* copy = bomb ? host().spawn(bomb, t.position(), t.rotation()) : nullptr;
        if (!bomb && !bombWarned_) {
            bombWarned_ = true;
            host().log().error(object().path() + ": no bomb template (bomb) set; no bombs");
        }
        // The bomb leaves along the plane's own downward axis, so a tilted plane throws it at a
        // slant.
        if (copy)
            if (auto* body = copy->get<Body>()) body->setVelocity(t.rotateDirection({0, -1, 0}).xy());
    }
}

Sequence WarPlane::Death() {
    // Unlike the soldier's, the plane keeps its colliders and flies on while it dies.
    edeath = true;
    co_await seconds(kDyingSeconds);
    // payKill still uses this component, so the removal must not destroy it before the sequence
    // ends.
    host().remove(object());
    enemy::payKill(*this, enemyint);
}

}  // namespace sidearm
