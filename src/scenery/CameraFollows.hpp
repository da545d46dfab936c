#pragma once
// Keeps the soldier in view: the camera closes part of the distance beyond a margin, inside bounds.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Moves its own object (the camera) after the object tagged "Player".
class CameraFollows final : public Component {
public:
    static constexpr const char* kName = "CameraFollows";
    static void fields(Fields<CameraFollows>& f);

    float xMargin = 1;  ///< horizontal distance that must be exceeded before the camera moves
    float yMargin = 1;  ///< the same, vertical
    float xSmooth = 8;  ///< horizontal catch-up rate, per second
    float ySmooth = 8;  ///< vertical catch-up rate, per second
    Vec2 maxXAndY{};    ///< largest allowed camera x and y
    Vec2 minXAndY{};    ///< smallest allowed camera x and y

    /// Finds the soldier, once.
    void onCreate() override;
    /// Follows.
    void onUpdate() override;

    /// The soldier's distance on x exceeds xMargin.
    bool CheckXMargin() const;
    /// The soldier's distance on y exceeds yMargin.
    bool CheckYMargin() const;
    /// One step of following.
    void TrackPlayer();

private:
    Ref<Object> player;
};

}  // namespace sidearm
