#pragma once
// Aims the soldier's arm at the pointer.
#include <cstdint>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Turns its object about z so that it points from itself towards the pointer.
class ArmRotation final : public Component {
public:
    static constexpr const char* kName = "ArmRotation";
    static void fields(Fields<ArmRotation>& f);

    std::int32_t rotationOffset = 0;  ///< degrees taken off the aiming angle (the art's own angle)

    /// Aim every frame.
    void onUpdate() override;
};

}  // namespace sidearm
