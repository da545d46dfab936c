#pragma once
// The player's shot: flies the way the soldier faces and lives a few hundredths of a second.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Body;

/// Steers its body by the soldier's facing at every physics step.
class Bullet final : public Component {
public:
    static constexpr const char* kName = "Bullet";
    static void fields(Fields<Bullet>& f);

    Ref<Object> pl;   ///< the soldier, found by the tag "Player" on creation
    Ref<Body> rb;     ///< the bullet's own body
    float speed = 0;  ///< horizontal speed, units per second (set on the template)

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    /// Ground tagged "aparat" stops the shot.
    void onTriggerEnter(Object& other) override;

private:
    Sequence Destroyer();
};

}  // namespace sidearm
