#pragma once
// Jitters a camera for a while, then puts it back at its parent's origin.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Camera;

/// Moves mainCam by a fresh random offset every 0.01 s of game time while a shake lasts.
class CameraShake final : public Component {
public:
    static constexpr const char* kName = "CameraShake";
    static void fields(Fields<CameraShake>& f);

    Ref<Camera> mainCam;  ///< the shaken camera; the scene's main camera when left empty

    /// Fills an empty mainCam.
    void onCreate() override;

    /// Shake by up to amt world units on each axis for length seconds of game time.
    void Shake(float amt, float length);
    /// One shake step.
    void DoShake();
    /// Ends every running shake.
    void StopShake();

    /// Amplitude of the last shake.
    float amount() const { return shakeAmount; }

private:
    float shakeAmount = 0;
};

}  // namespace sidearm
