#pragma once
// The player's soldier: movement and input (Player.cpp), weapon, reload and land mines
// (PlayerWeapon.cpp), health, damage, death and the finish of a level (PlayerHealth.cpp).
#include <cstdint>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class AudioManager;
class StatusIndicator;
class PlayerStats;
class Body;
class Animator;
class Image;
class Text;

/// The player's soldier: walks, jumps, fires, reloads, lays mines, takes damage and finishes levels.
class Player final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Player";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Player>& f);

    // Fields in declaration order (settings and run-time state alike).
    std::int32_t fallBoundary = -20;               ///< falling to this height (world y) or below kills at once
    std::string damageSoundName = "Grunt";         ///< played on a hit that leaves the soldier alive
    std::string weaponShootSound = "DefaultShot";  ///< played by every shot; fixed, not a setting
    std::string reloadGun = "ReloadGun";           ///< played as a reload starts; fixed, not a setting
    Ref<AudioManager> audioManager;                ///< taken from AudioManager::instance on the first frame
    Ref<StatusIndicator> statusIndicator;          ///< the health bar; shows every change of health
    Ref<PlayerStats> stats;                        ///< the health record, taken from PlayerStats::instance at creation
    bool right = false;                            ///< walking right (latched by Bright until BdontMove or Bleft)
    bool left = false;                             ///< walking left (latched by Bleft until BdontMove or Bright)
    bool jump = false;          ///< a jump is under way: no other jump, and no stop of the sideways speed, for 1.5 s
    Ref<Body> rb;               ///< the soldier's body, taken on the first frame
    Ref<Animator> animator;     ///< the soldier's animator ("run", "jump"), taken on the first frame
    Ref<Object> firepoint;      ///< where bullets and mines appear, and which way they face (the soldier itself when none)
    TemplateRef bullet;         ///< the template each shot spawns
    Ref<Object> mz;             ///< the muzzle flash: its effect plays on a shot, its scale follows the facing
    Ref<Object> DeathPanel;     ///< shown when health reaches 0
    Ref<Object> WinPanel;       ///< shown at a level's finish, but the last
    Ref<Object> EndGame;        ///< shown at the last level's finish instead
    bool isGround = false;      ///< touching ground since the last jump: a jump may start
    float reloadtimer = 0;      ///< seconds a reload lasts, counting down while one runs; from the stored reload speed level
    Ref<Image> reloadimage;     ///< the reload gauge, shown and emptied while a reload runs
    Ref<Text> reloadText;       ///< the reload seconds, shown while a reload runs
    std::int32_t ammo = 0;      ///< rounds in the magazine; refilled to the stored magazine level's size by a reload
    Ref<Text> ammoText;         ///< shows ammo every physics step
    bool reloadpress = false;   ///< a reload runs: no shot until it ends
    Ref<Object> ammoanim;       ///< shown while a reload runs
    std::int32_t health = 0;    ///< the stored health upgrade level, read at creation and by HealthFull
    std::int32_t ammocp = 0;    ///< the stored magazine upgrade level
    std::int32_t landmine = 0;  ///< land mines in hand, from the store; MayinAt lays one
    std::int32_t rspeed = 0;    ///< the stored reload speed upgrade level
    TemplateRef mayin;          ///< the template MayinAt spawns
    Ref<Text> mayinText;        ///< shows landmine
    std::int32_t bwin = 0;      ///< the highest level won, as read from the store at the last finish

    // Hooks (Player.cpp)
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onCollisionEnter(Object& other) override;
    void onTriggerEnter(Object& other) override;  // PlayerHealth.cpp
    void onTriggerStay(Object& other) override;   // PlayerHealth.cpp

    // Movement controls (Player.cpp)
    void Bright();
    void Bleft();
    void BdontMove();
    void Bjump();

    // Weapon (PlayerWeapon.cpp)
    void Fire();
    void ReloadGun();
    void MayinAt();
    void AmmoUpdate();
    void ReloadSpeedUpdate();
    void LandMineUpdate();
    void reloadStep();

    // Health (PlayerHealth.cpp)
    void DamagePlayer(int damage);
    void HealthFull();
    void HealthUpdate();
    void RegenHealth();
    Sequence GameOver();
    void fillHealth();     // creation step 6: full health and the first bar display
    void healthOnStart();  // first-frame step 2: schedules the regeneration
    void finishLevel();
    void storyContact(Object& other);

    /// Whether a continue's grace still shields the soldier from harm.
    bool graced() const { return graceLeft_ > 0; }

private:
    Sequence Jumping();
    void applyDamage(int damage);  // DamagePlayer without the grace: falling out of the level kills through it
    void graceStep();              // counts the grace down and blinks the figure while it lasts
    float graceLeft_ = 0;          // seconds of grace left after a continue
    bool finished_ = false;        // the level is won: a shot after it must not turn the win into a death
    Ref<Object> figure_;           // the drawn body ("Body"), blinked through the grace
};

}  // namespace sidearm
