// The soldier's skeleton (the order of its steps at each hook), movement, facing, jumping and
// ground contact. The weapon lives in PlayerWeapon.cpp, health in PlayerHealth.cpp.
#include "player/Player.hpp"

#include "audio/AudioManager.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/Camera.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"
#include "host/Text.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"

namespace sidearm {

namespace {
constexpr float kWalkSpeed = 7;
constexpr float kJumpSpeed = 15;
constexpr float kJumpLock = 1.5f;  // seconds before another jump may start
constexpr float kMaxZoom = 16, kMinZoom = 10;
// The two scales differ only in the sign of x, which mirrors the flash when the soldier turns.
constexpr Vec3 kFlashFacingRight{-0.05f, 0.09f, 0.05f};
constexpr Vec3 kFlashFacingLeft{0.05f, 0.09f, 0.05f};
// Running right uses yaw 180 and running left yaw 0, so the unturned figure is the one that faces
// left.
constexpr float kYawRight = 180, kYawLeft = 0;
}  // namespace

void Player::fields(Fields<Player>& f) {
    f.setting("fallBoundary", &Player::fallBoundary)
        .setting("damageSoundName", &Player::damageSoundName)
        .runtime("weaponShootSound", &Player::weaponShootSound)
        .runtime("reloadGun", &Player::reloadGun)
        .runtime("audioManager", &Player::audioManager)
        .setting("statusIndicator", &Player::statusIndicator)
        .runtime("stats", &Player::stats)
        .runtime("right", &Player::right)
        .runtime("left", &Player::left)
        .runtime("jump", &Player::jump)
        .runtime("rb", &Player::rb)
        .runtime("animator", &Player::animator)
        .setting("firepoint", &Player::firepoint)
        .setting("bullet", &Player::bullet)
        .setting("mz", &Player::mz)
        .setting("DeathPanel", &Player::DeathPanel)
        .setting("WinPanel", &Player::WinPanel)
        .setting("EndGame", &Player::EndGame)
        .runtime("isGround", &Player::isGround)
        .runtime("reloadtimer", &Player::reloadtimer)
        .setting("reloadimage", &Player::reloadimage)
        .setting("reloadText", &Player::reloadText)
        .runtime("ammo", &Player::ammo)
        .setting("ammoText", &Player::ammoText)
        .runtime("reloadpress", &Player::reloadpress)
        .setting("ammoanim", &Player::ammoanim)
        .runtime("health", &Player::health)
        .runtime("ammocp", &Player::ammocp)
        .runtime("landmine", &Player::landmine)
        .runtime("rspeed", &Player::rspeed)
        .setting("mayin", &Player::mayin)
        .setting("mayinText", &Player::mayinText)
        .runtime("bwin", &Player::bwin)
        .op("Bright", &Player::Bright)
        .op("Bleft", &Player::Bleft)
        .op("BdontMove", &Player::BdontMove)
        .op("Bjump", &Player::Bjump)
        .op("Fire", &Player::Fire)
        .op("ReloadGun", &Player::ReloadGun)
        .op("MayinAt", &Player::MayinAt);
}

void Player::onCreate() {
    // The health record registers itself on creation, so it must come earlier in the scene file.
    stats = PlayerStats::instance;
    HealthUpdate();
    AmmoUpdate();
    ReloadSpeedUpdate();
    LandMineUpdate();
    fillHealth();
}

// rb and animator are filled only here, so the control methods below test them for null before
// use.
void Player::onStart() {
    audioManager = AudioManager::instance;
    if (!audioManager) host().log().error("PANIC! No audiomanager in scene.");
    healthOnStart();
    rb = object().get<Body>();
    animator = object().get<Animator>();
    figure_ = object().findChild("Body");
}

// Applies the held direction flags to the body, the animator and the facing. The button methods
// only set flags, so a held direction gets its speed again each frame.
void Player::onUpdate() {
    const Vec3 euler = transform().localEuler();

    // The damage is dealt again on each frame that the soldier spends at or below the boundary.
    if (transform().position().y <= static_cast<float>(fallBoundary)) applyDamage(9999999);
    graceStep();

    // Zoom moves in steps of 1 and the bound is tested before the step: from 10, six steps reach
    // 16 and a seventh is refused.
    if (Camera* cam = host().mainCamera()) {
        // Both tests read the axis afresh, as two separate controls would.
        if (host().input().axis("Mouse ScrollWheel") < 0 && cam->orthographicSize < kMaxZoom) cam->orthographicSize += 1;
        if (host().input().axis("Mouse ScrollWheel") > 0 && cam->orthographicSize > kMinZoom) cam->orthographicSize -= 1;
    }

    // Starts from the present yaw, so with neither direction held the soldier keeps facing the way
    // he last ran.
    float yaw = euler.y;
    Body* body = rb.get();
    Animator* anim = animator.get();
    Object* flash = mz.get();
    if (right) {
        // The vertical speed is passed through, so running does not disturb a jump or a fall.
        if (body) body->setVelocity({kWalkSpeed, body->velocity().y});
        if (anim) anim->setBool("run", true);
        if (flash) flash->transform().setLocalScale(kFlashFacingRight);
        yaw = kYawRight;
    }
    // Tested second, so left would win if both flags were set; Bright and Bleft prevent that by
    // clearing each other's flag.
    if (left) {
        if (body) body->setVelocity({-kWalkSpeed, body->velocity().y});
        if (anim) anim->setBool("run", true);
        if (flash) flash->transform().setLocalScale(kFlashFacingLeft);
        yaw = kYawLeft;
    }

    if (anim) anim->setBool("jump", !isGround);  // read by the art only: the jump frame
    if (stats && stats->curHealth() <= 0) startSequence(GameOver());

    transform().setLocalEuler({euler.x, yaw, euler.z});

    // Stops sideways drift once no direction is held, leaving the fall alone. While the jump lock
    // runs this is skipped, so a standing jump keeps whatever sideways speed it picks up.
    if (!right && !left && !jump && body) body->setVelocity({0, body->velocity().y});
}

void Player::onPhysicsStep() { reloadStep(); }

// Ground contact is judged by the tag of what was touched, not by the side it was touched on. It
// stays set until Bjump clears it, so walking off an edge does not end it.
void Player::onCollisionEnter(Object& other) {
    if (other.hasTag("Ground")) isGround = true;
    if (other.hasTag("aparat")) isGround = true;
    if (other.hasTag("goldbox")) isGround = true;
    storyContact(other);  // tests for "anim" itself
}

void Player::Bright() {
    right = true;
    left = false;
}

void Player::Bleft() {
    right = false;
    left = true;
}

void Player::BdontMove() {
    right = false;
    left = false;
    // Both components: letting go of the control in mid-air drops the soldier from rest.
    if (Body* body = rb.get()) body->setVelocity({0, 0});
    // onUpdate only ever turns "run" on, so it has to be turned off here.
    if (Animator* anim = animator.get()) anim->setBool("run", false);
}

void Player::Bjump() {
    // Both conditions are needed: a soldier who lands 0.8 seconds after take-off is on the ground
    // again but still waits 0.7 seconds for the lock.
    if (jump || !isGround) return;
    if (Body* body = rb.get()) body->setVelocity({0, kJumpSpeed});
    jump = true;
    startSequence(Jumping());
    // Cleared by hand, since no hook here reports leaving the ground; the next tagged contact sets
    // it again.
    isGround = false;
}

// Runs beside the frames as a sequence and ends the lock by time alone, whether or not the soldier
// has landed.
Sequence Player::Jumping() {
    co_await seconds(kJumpLock);
    jump = false;
}

}  // namespace sidearm
