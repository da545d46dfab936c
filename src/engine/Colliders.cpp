#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"

namespace sidearm {

void BoxCollider::fields(Fields<BoxCollider>& f) {
    f.setting("size", &BoxCollider::size)
        .setting("offset", &BoxCollider::offset)
        .setting("trigger", &BoxCollider::trigger)
        .setting("friction", &BoxCollider::friction)
        .setting("density", &BoxCollider::density);
}

void CircleCollider::fields(Fields<CircleCollider>& f) {
    f.setting("radius", &CircleCollider::radius)
        .setting("offset", &CircleCollider::offset)
        .setting("trigger", &CircleCollider::trigger)
        .setting("friction", &CircleCollider::friction)
        .setting("density", &CircleCollider::density);
}

}  // namespace sidearm
