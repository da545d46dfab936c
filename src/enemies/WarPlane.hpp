#pragma once
// A war plane: flies toward a fixed altitude above the player, fires, bombs every 1.5 seconds.
#include <cstdint>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Image;
class ParticleEffect;
class UIRect;

/// Hit by the player's bullets ("bullet") and a mine's blast ("mayin"); pays through "_GM" when destroyed.
class WarPlane final : public Component {
public:
    static constexpr const char* kName = "WarPlane";
    static void fields(Fields<WarPlane>& f);

    /// The height the plane makes for, whatever the player's.
    static constexpr float kAltitude = 42;

    // Fields in declaration order.
    Ref<UIRect> rect;                ///< the health bar's rectangle, taken from hlt on the first frame
    Ref<Image> hlt;                  ///< the health bar image
    float health = 0;                ///< current health; the scene gives the start
    bool leftfire = false;           ///< reserved
    TemplateRef ebullet;             ///< the enemy bullet template
    float timer = 0;                 ///< seconds gathered toward the next shot
    float firetime = 0.5f;           ///< seconds between shots
    Ref<Object> target;              ///< the player, refreshed every frame
    std::int32_t moveSpeed = 0;      ///< reserved
    std::int32_t rotationSpeed = 0;  ///< reserved
    float maxdistance = 0;           ///< no flying while the player is this close or closer
    float attackdistance = 0;        ///< firing range
    float walkdistance = 0;          ///< flies only while the player is nearer than this (x-y)
    Ref<Object> myTransform;         ///< its own object, taken on the first frame
    bool edeath = false;             ///< dying: no more shots
    bool bulletway = false;          ///< shoots along local -x when set, +x otherwise; never changed here
    Ref<Object> go;                  ///< the object tagged "Player", looked up on the first frame
    float speed = 0;                 ///< flying speed, units per second
    Ref<ParticleEffect> muzzle;      ///< played at every shot
    std::int32_t enemyint = 0;       ///< the kill pays ten times this
    TemplateRef bomb;                ///< the bomb template

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Object& other) override;

    /// One shot along the side bulletway names.
    void eFire();

private:
    Sequence BombBomb();
    Sequence Death();
    bool dying_ = false;       // one dying phase per plane, so the kill pays once
    bool shotWarned_ = false;  // an unset bullet template is reported once
    bool bombWarned_ = false;  // and an unset bomb template
};

}  // namespace sidearm
