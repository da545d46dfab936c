#pragma once
// A land mine the soldier lays: inert until an enemy runs into it, then a blast and gone a second later.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class CircleCollider;

/// Opens its blast circle and shows the explosion when an enemy touches it; enemies take the damage.
class Mayin final : public Component {
public:
    static constexpr const char* kName = "Mayin";
    static void fields(Fields<Mayin>& f);

    Ref<Object> ps;          ///< the explosion, a hidden part of the mine until it goes off
    Ref<CircleCollider> cl;  ///< the blast circle, a trigger that starts disabled

    /// An object tagged "Enemy" sets the mine off.
    void onCollisionEnter(Object& other) override;

private:
    bool detonated_ = false;  // the removal is timed from the first enemy contact only
};

}  // namespace sidearm
