#pragma once
// The scripted opening of a level: five seconds of a figure and an enemy, timed by physics steps.
#include <cstdint>
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Animator;

/// Plays the opening scene; its object carries the tag "AnimationController".
class AnimationController final : public Component {
public:
    static constexpr const char* kName = "AnimationController";
    static void fields(Fields<AnimationController>& f);

    /// UI objects hidden while the scene plays (the first seven of ui).
    static constexpr std::size_t kHiddenUi = 7;

    // Fields in declaration order.
    std::int32_t animint = 0;          ///< copy of the stored "animint"; nothing acts on it
    bool anim = false;                 ///< whether this level plays the scene
    std::vector<Ref<Object>> ui;       ///< the level's UI; the first seven are hidden during the scene
    Ref<Object> ply;                   ///< the soldier figure
    float timer = 0;                   ///< seconds of physics steps, added to the starting value
    Ref<Animator> planim;              ///< the figure's animation player ("death")
    std::vector<Ref<Object>> pldeath;  ///< swapped at three seconds: [0] hidden, [1] shown
    Ref<Object> blood;                 ///< optional; hidden at three seconds
    Ref<Object> bomb;                  ///< optional; shown at three seconds, its sound channel heard
    Ref<Object> enemy;                 ///< the enemy figure; removed at five seconds
    Ref<Object> intikamPanel;          ///< shown by the soldier touching the "anim" marker
    Ref<Object> animCam;               ///< the camera object of the scene
    Ref<Object> mainCam;               ///< the level's main camera object
    Ref<Object> skipButton;            ///< shown while the scene plays; its press calls Skip

    /// Length of the scene in seconds.
    static constexpr float kLength = 5;

    /// Reads "animint"; starts the scene or hides its figures.
    void onStart() override;
    /// Advances the timeline and moves the figures.
    void onPhysicsStep() override;
    /// Waits three seconds, then plays the bomb's sound channel.
    Sequence BombSound();
    /// Jumps to the end of the scene (a key or a tap while it plays).
    void Skip();

private:
    void showUi(bool shown);
    void afterBomb();
    void atEnd();
    bool ended_ = false;
    bool bombSkipped_ = false;
};

}  // namespace sidearm
