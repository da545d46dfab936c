#include "enemies/EnemySolider.hpp"

#include "audio/AudioManager.hpp"
#include "enemies/EnemyCombat.hpp"
#include "host/Animator.hpp"
#include "host/Collider.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/ParticleEffect.hpp"
#include "host/UIRect.hpp"
#include "player/Player.hpp"

namespace sidearm {

namespace {
constexpr float kFacingScale = 2.1f;
constexpr float kBarPerHealth = 0.25f;
constexpr float kDyingSeconds = 1;
}  // namespace

void EnemySolider::fields(Fields<EnemySolider>& f) {
    f.runtime("rect", &EnemySolider::rect)
        .setting("hlt", &EnemySolider::hlt)
        .setting("health", &EnemySolider::health)
        .runtime("leftfire", &EnemySolider::leftfire)
        .setting("ebullet", &EnemySolider::ebullet)
        .runtime("timer", &EnemySolider::timer)
        .setting("firetime", &EnemySolider::firetime)
        .runtime("target", &EnemySolider::target)
        .runtime("moveSpeed", &EnemySolider::moveSpeed)
        .runtime("rotationSpeed", &EnemySolider::rotationSpeed)
        .setting("maxdistance", &EnemySolider::maxdistance)
        .setting("attackdistance", &EnemySolider::attackdistance)
        .setting("walkdistance", &EnemySolider::walkdistance)
        .runtime("myTransform", &EnemySolider::myTransform)
        .runtime("edeath", &EnemySolider::edeath)
        .runtime("animator", &EnemySolider::animator)
        .runtime("bulletway", &EnemySolider::bulletway)
        .runtime("go", &EnemySolider::go)
        .setting("speed", &EnemySolider::speed)
        .setting("muzzle", &EnemySolider::muzzle)
        .setting("enemyint", &EnemySolider::enemyint);
}

void EnemySolider::onStart() {
    rect = enemy::barRectOf(*this, kName, hlt.get());
    myTransform = &object();
    animator = object().get<Animator>();
    go = host().findByTag("Player");
}

void EnemySolider::onUpdate() {
    // The bar follows health; written only when that changes, so a standing soldier leaves it untouched.
    if (health != barHealth_) {
        enemy::sizeBar(rect.get(), health * kBarPerHealth);
        barHealth_ = health;
    }
    if (health <= 0 && !dying_) {
        dying_ = true;
        AudioManager::Play("EnemyDeath");
        startSequence(Death());
    }
    if (!go) return;
    target = go;

    Transform& self = transform();
    // One that walked into a pit would fall for ever: below the soldier's own fall boundary it is
    // gone, and a kill it never was pays nothing.
    if (const Player* player = playerOf(*go); player && self.position().y <= static_cast<float>(player->fallBoundary)) {
        host().remove(object());
        return;
    }
    const Vec3 p = target->transform().position();
    const Vec3 s = self.position();
    // Written only when it changes: every write of a transform moves the body anew.
    const Vec3 scale = self.localScale();
    auto face = [&](float x) {
        if (scale.x != x) self.setLocalScale({x, scale.y, scale.z});
    };
    if (p.x < s.x) {
        face(kFacingScale);
        bulletway = false;
    }
    if (p.x > s.x) {
        face(-kFacingScale);
        bulletway = true;
    }

    const float dt = host().deltaTime();
    if ((p.xy() - s.xy()).length() < walkdistance) {
        if ((p - s).length() > maxdistance) {
            self.setPosition(enemy::stepToward(s, p.xy(), speed * dt));
            if (animator) animator->setBool("walk", true);
        }
    } else if (animator) {
        animator->setBool("walk", false);
    }

    if ((p - self.position()).length() < attackdistance) {
        if (edeath) return;
        timer += dt;
        if (timer >= firetime) {
            eFire();
            if (animator) animator->setBool("shoot", true);
        }
    } else if (animator) {
        animator->setBool("shoot", false);
    }
}

const Player* EnemySolider::playerOf(Object& o) {
    if (playerFor_.get() != &o) {
        playerFor_ = &o;
        player_ = o.get<Player>();
    }
    return player_.get();
}

void EnemySolider::onTriggerEnter(Object& other) { enemy::takeHit(*this, health, other); }

void EnemySolider::eFire() {
    enemy::fireShot(*this, ebullet, bulletway, muzzle.get(), shotWarned_);
    timer = 0;
}

Sequence EnemySolider::Death() {
    // The soldier's own colliders only: the child that stands on the floor keeps the body up while the
    // death plays, where it fell.
    for (auto& c : object().components())
        if (c->isCollider()) c->setEnabled(false);
    edeath = true;
    if (animator) animator->setBool("death", true);
    co_await seconds(kDyingSeconds);
    host().remove(object());
    enemy::payKill(*this, enemyint);
}

}  // namespace sidearm
