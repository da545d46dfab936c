#pragma once
// A gold box: solid to stand on, opens when the player runs into it or lands on it, and pays 50 coins.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Animator;

/// On an object tagged "goldbox" with a solid box collider; pays through the game master on "_GM".
class goldbox final : public Component {
public:
    static constexpr const char* kName = "goldbox";
    static void fields(Fields<goldbox>& f);

    Ref<Animator> animator;  ///< its own animator ("open"), taken on the first frame
    Ref<Object> ps;          ///< the opening effect, hidden until the box opens

    void onStart() override;
    /// A collision with the player that begins opens the box.
    void onCollisionEnter(Object& other) override;

private:
    Sequence openbox();
    // A box holds one reward: a touch while it is opening, or once it has paid, does nothing.
    bool opening_ = false;
};

}  // namespace sidearm
