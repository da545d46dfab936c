// The soldier's gun, its reload countdown and the land mines.
#include <algorithm>
#include <limits>
#include <string>

#include "audio/AudioManager.hpp"
#include "game/Keys.hpp"
#include "host/Host.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/Math.hpp"
#include "host/ParticleEffect.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "player/Player.hpp"

namespace sidearm {

namespace {
constexpr std::int32_t kReloadAllowedAt = 10;  // a reload starts only with this many rounds or fewer

// A stored upgrade level is the index into the table, so row order matters: level 2 gives 25
// rounds.
struct MagazineRow {
    std::int32_t rounds;
    const char* line;
};
constexpr MagazineRow kMagazine[] = {{15, "ammo 15"}, {20, "ammo 20"}, {25, "ammo 25"},
                                     {30, "ammo 30"}, {35, "ammo 35"}, {40, "ammo 40"}};

struct ReloadRow {
    float seconds;
    const char* line;
};
constexpr ReloadRow kReload[] = {{4.0f, "reloadtimer = 4"},   {3.5f, "reloadtimer = 3,5"}, {3.0f, "reloadtimer = 3"},
                                 {2.5f, "reloadtimer = 2,5"}, {2.0f, "reloadtimer = 2"},   {1.5f, "reloadtimer = 1,5"}};

// Both range checks use this count, so it must match the number of rows in kMagazine and in
// kReload.
constexpr int kLevels = 6;

// Whole seconds, halves to the even neighbour: 2.5 shows "2", 3.5 shows "4".
std::string secondsShown(float t) { return std::to_string(roundHalfEven(t)); }
}  // namespace

void Player::Fire() {
    // A running reload blocks the shot even while rounds are left.
    if (ammo < 1 || reloadpress) return;
    const Transform& from = firepoint ? firepoint->transform() : transform();
    host().spawn(bullet, from.position(), from.rotation());
    if (mz)
        if (auto* flash = mz->get<ParticleEffect>()) flash->play();
    --ammo;
    if (audioManager) audioManager->PlaySound(weaponShootSound);
}

// Only raises the flag and plays the sound; reloadStep does the counting and the refill. With 11
// rounds the call does nothing, with 10 it starts.
void Player::ReloadGun() {
    if (reloadpress) return;
    if (ammo > kReloadAllowedAt) return;
    reloadpress = true;
    if (audioManager) audioManager->PlaySound(reloadGun);
}

void Player::MayinAt() {
    // Unlike Fire, this does not look at reloadpress, so a mine can be laid during a reload.
    if (landmine < 1) return;
    const Transform& from = firepoint ? firepoint->transform() : transform();
    host().spawn(mayin, from.position(), from.rotation());
    --landmine;
    if (mayinText) mayinText->text = std::to_string(landmine);
}

void Player::AmmoUpdate() {
    ammocp = host().store().read(kAmmoKey);
    // A level outside the table leaves the magazine as it was.
    if (ammocp < 0 || ammocp >= kLevels) return;
    // Sets the count instead of adding to it: at level 1, a reload begun with 7 rounds left ends
    // at 20, not 27.
    ammo = kMagazine[ammocp].rounds;
    host().log().info(kMagazine[ammocp].line);
}

void Player::ReloadSpeedUpdate() {
    rspeed = host().store().read(kReloadSpeedKey);
    if (rspeed < 0 || rspeed >= kLevels) return;
    // The same field is the full duration and the running countdown, so calling this during a
    // reload restarts its time.
    reloadtimer = kReload[rspeed].seconds;
    host().log().info(kReload[rspeed].line);
}

void Player::LandMineUpdate() {
    landmine = host().store().read(kLandmineKey);
    const std::string count = std::to_string(landmine);
    if (mayinText) mayinText->text = count;
    host().log().info("mayın " + count);
}

void Player::reloadStep() {
    if (reloadText) reloadText->text = secondsShown(reloadtimer);
    if (ammoText) ammoText->text = std::to_string(ammo);
    if (!reloadpress) return;

    if (reloadimage) reloadimage->setEnabled(true);
    if (reloadText) reloadText->setEnabled(true);
    const float dt = host().deltaTime();
    reloadtimer -= dt;
    if (reloadText) reloadText->text = secondsShown(reloadtimer);
    if (reloadimage) {
        // The share shrinks with the time left; at exactly 0 it is -1/0, negative infinity.
        const float share = reloadtimer == 0 ? -std::numeric_limits<float>::infinity() : -1.0f / reloadtimer;
        // A step that overshoots zero turns the share positive: 0.01 s left and a step of 0.02 s
        // give -0.01, a share of 100 and a change of +2, which the clamp cuts to a full gauge.
        reloadimage->fillAmount = std::clamp(reloadimage->fillAmount + share * dt, 0.0f, 1.0f);
    }
    if (ammoanim) ammoanim->setShown(true);

    if (reloadtimer <= 0) {
        reloadpress = false;
        if (reloadimage) reloadimage->setEnabled(false);
        if (reloadText) reloadText->setEnabled(false);
        // The countdown has used up reloadtimer, so it is loaded again here for the next reload.
        ReloadSpeedUpdate();
        AmmoUpdate();
        if (ammoanim) ammoanim->setShown(false);
    }
}

}  // namespace sidearm
