#pragma once
// Slides background layers with the camera's sideways movement, each by its depth.
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Moves each layer of backgrounds by the camera's x movement times the layer's depth, eased by smoothing.
class Parallaxing final : public Component {
public:
    static constexpr const char* kName = "Parallaxing";
    static void fields(Fields<Parallaxing>& f);

    std::vector<Ref<Object>> backgrounds;  ///< the layers, in any order; unset ones are skipped
    float smoothing = 1;                   ///< rate per second of the step toward each layer's target

    /// Finds the main camera.
    void onCreate() override;
    /// Records the camera and each layer's depth.
    void onStart() override;
    /// Moves the layers.
    void onUpdate() override;

    /// The depth factors taken on the first frame, one per layer.
    const std::vector<float>& scales() const { return parallaxScales; }

private:
    std::vector<float> parallaxScales;
    Ref<Object> cam;
    Vec3 previousCamPos{};
};

}  // namespace sidearm
