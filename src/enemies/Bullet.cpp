#include "enemies/Bullet.hpp"

#include "host/Body.hpp"
#include "host/Host.hpp"

namespace sidearm {

namespace {
constexpr float kLifetime = 0.06f;
}

void Bullet::fields(Fields<Bullet>& f) {
    f.runtime("pl", &Bullet::pl).runtime("rb", &Bullet::rb).setting("speed", &Bullet::speed);
}

void Bullet::onCreate() {
    pl = host().findByTag("Player");
    rb = object().get<Body>();
}

void Bullet::onStart() { startSequence(Destroyer()); }

void Bullet::onPhysicsStep() {
    if (!pl || !rb) return;
    // The soldier faces right at yaw 180 and left at yaw 0: any y part of its rotation means right.
    // Read at every step, so a shot in flight turns with the soldier.
    const float vx = pl->transform().rotation().y != 0 ? speed : -speed;
    rb->setVelocity({vx, rb->velocity().y});
}

void Bullet::onTriggerEnter(Object& other) {
    if (other.hasTag("aparat")) host().remove(object());
}

Sequence Bullet::Destroyer() {
    co_await seconds(kLifetime);
    host().remove(object());
}

}  // namespace sidearm
