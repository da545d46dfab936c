#pragma once
// A soft follow that leads the target in the direction it moves and keeps above a floor height.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Springs its object (a camera rig) toward the target plus a look-ahead; finds "Player" when it has none.
class Camera2DFollow final : public Component {
public:
    static constexpr const char* kName = "Camera2DFollow";
    static void fields(Fields<Camera2DFollow>& f);

    Ref<Object> target;                   ///< the followed object; the first "Player" when empty
    float damping = 1;                    ///< smoothing time of the spring, seconds
    float lookAheadFactor = 3;            ///< length of the look-ahead, world units
    float lookAheadReturnSpeed = 0.5f;    ///< world units per second the look-ahead shrinks by
    float lookAheadMoveThreshold = 0.1f;  ///< x movement per frame above which the look-ahead is renewed
    float yPosBoundary = -1;              ///< lowest height the camera takes

    /// Measures the depth offset and detaches, when there is a target.
    void onStart() override;
    /// One follow step.
    void onUpdate() override;

    /// Looks for the first object tagged "Player", at most every 0.5 s.
    void FindPlayer();

    /// The current look-ahead offset.
    Vec3 lookAhead() const { return lookAheadPos; }
    /// The depth between camera and target.
    float depthOffset() const { return offsetZ; }

private:
    void measure();

    float offsetZ = 0;
    Vec3 lastTargetPosition{};
    Vec3 currentVelocity{};
    Vec3 lookAheadPos{};
    float nextTimeToSearch = 0;
    bool measured_ = false;
};

}  // namespace sidearm
