#pragma once
// An enemy foot soldier: turns to the player, walks up to a set distance, fires, dies in a second and pays.
#include <cstdint>
#include <limits>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Animator;
class Image;
class ParticleEffect;
class Player;
class UIRect;

/// On an object tagged "Enemy"; hit by the player's bullets ("bullet") and a mine's blast ("mayin").
class EnemySolider final : public Component {
public:
    static constexpr const char* kName = "EnemySolider";
    static void fields(Fields<EnemySolider>& f);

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
    float maxdistance = 0;           ///< no walking while the player is this close or closer
    float attackdistance = 0;        ///< firing range
    float walkdistance = 0;          ///< walks only while the player is nearer than this (x-y)
    Ref<Object> myTransform;         ///< its own object, taken on the first frame
    bool edeath = false;             ///< dying: no more shots
    Ref<Animator> animator;          ///< its own animator ("walk", "shoot", "death")
    bool bulletway = false;          ///< the player was last seen to the right
    Ref<Object> go;                  ///< the object tagged "Player", looked up on the first frame
    float speed = 0;                 ///< walking speed, units per second
    Ref<ParticleEffect> muzzle;      ///< played at every shot
    std::int32_t enemyint = 0;       ///< the kill pays ten times this

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Object& other) override;

    /// One shot toward the side bulletway names.
    void eFire();

private:
    Sequence Death();
    bool dying_ = false;                                         // one dying phase per soldier, so the kill pays once
    bool shotWarned_ = false;                                    // an unset bullet template is reported once
    float barHealth_ = std::numeric_limits<float>::quiet_NaN();  // the health the bar was last sized for
    // go's Player component, looked up again only when go changes: a search of the player's components
    // every frame was a good part of a standing soldier's update.
    const Player* playerOf(Object& o);
    Ref<Object> playerFor_;
    Ref<Player> player_;
};

}  // namespace sidearm
