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

class Player final : public Component {
public:
    static constexpr const char* kName = "Player";
    static void fields(Fields<Player>& f);

    // Fields in declaration order (settings and run-time state alike).
    std::int32_t fallBoundary = -20;
    std::string damageSoundName = "Grunt";
    std::string weaponShootSound = "DefaultShot";  // fixed, not a setting
    std::string reloadGun = "ReloadGun";           // fixed, not a setting
    Ref<AudioManager> audioManager;
    Ref<StatusIndicator> statusIndicator;
    Ref<PlayerStats> stats;
    bool right = false;
    bool left = false;
    bool jump = false;
    Ref<Body> rb;
    Ref<Animator> animator;
    Ref<Object> firepoint;
    TemplateRef bullet;
    Ref<Object> mz;
    Ref<Object> DeathPanel;
    Ref<Object> WinPanel;
    Ref<Object> EndGame;
    bool isGround = false;
    float reloadtimer = 0;
    Ref<Image> reloadimage;
    Ref<Text> reloadText;
    std::int32_t ammo = 0;
    Ref<Text> ammoText;
    bool reloadpress = false;
    Ref<Object> ammoanim;
    std::int32_t health = 0;
    std::int32_t ammocp = 0;
    std::int32_t landmine = 0;
    std::int32_t rspeed = 0;
    TemplateRef mayin;
    Ref<Text> mayinText;
    std::int32_t bwin = 0;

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
    void fillHealth();       // creation step 6: full health and the first bar display
    void healthOnStart();    // first-frame step 2: schedules the regeneration
    void finishLevel();
    void storyContact(Object& other);

private:
    Sequence Jumping();
};

}  // namespace sidearm
