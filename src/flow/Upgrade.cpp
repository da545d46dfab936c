#include "flow/Upgrade.hpp"

#include <algorithm>
#include <string>

#include "game/CoinBalance.hpp"
#include "game/Keys.hpp"
#include "game/StoredValues.hpp"
#include "host/Button.hpp"
#include "host/Host.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"

namespace sidearm {

void Upgrade::fields(Fields<Upgrade>& f) {
    f.runtime("cointp", &Upgrade::cointp)
        .runtime("health", &Upgrade::health)
        .setting("healthTxt", &Upgrade::healthTxt)
        .setting("healthList", &Upgrade::healthList)
        .runtime("ammocp", &Upgrade::ammocp)
        .setting("ammocpTxt", &Upgrade::ammocpTxt)
        .setting("ammocpList", &Upgrade::ammocpList)
        .runtime("landmine", &Upgrade::landmine)
        .setting("landmineTxt", &Upgrade::landmineTxt)
        .setting("landmineList", &Upgrade::landmineList)
        .runtime("rspeed", &Upgrade::rspeed)
        .setting("rspeedTxt", &Upgrade::rspeedTxt)
        .setting("rspeedList", &Upgrade::rspeedList)
        .setting("healthBuy", &Upgrade::healthBuy)
        .setting("ammocpBuy", &Upgrade::ammocpBuy)
        .setting("landmineBuy", &Upgrade::landmineBuy)
        .setting("rspeedBuy", &Upgrade::rspeedBuy)
        .op("HealthUpgrade", &Upgrade::HealthUpgrade)
        .op("AmmoUpgrade", &Upgrade::AmmoUpgrade)
        .op("LandMineUpgrade", &Upgrade::LandMineUpgrade)
        .op("SpeedUpgrade", &Upgrade::SpeedUpgrade);
}

void Upgrade::onCreate() {
    // A level outside 0..5 would price a purchase below zero (paying the player) or show pips that
    // are not there; what is read is clamped, the store keeps what it holds until the next purchase.
    health = readClamped(host(), kName, kHealthKey, 0, kMaxLevel);
    ammocp = readClamped(host(), kName, kAmmoKey, 0, kMaxLevel);
    landmine = readClamped(host(), kName, kLandmineKey, 0, kMaxLevel);
    rspeed = readClamped(host(), kName, kReloadSpeedKey, 0, kMaxLevel);
    ImageUpdate();
}

void Upgrade::onUpdate() {
    // Coins come and go under the open shop (free coins, an advert, a purchase).
    if (const std::int32_t balance = CoinBalance::read(host()); balance != shownFor_) showAffordable(balance);
}

void Upgrade::showAffordable(std::int32_t balance) {
    shownFor_ = balance;
    const struct {
        std::int32_t level;
        Ref<Button>& button;
    } tracks[] = {{health, healthBuy}, {ammocp, ammocpBuy}, {landmine, landmineBuy}, {rspeed, rspeedBuy}};
    for (auto& t : tracks)
        if (Button* b = t.button.get()) b->interactable = t.level < kMaxLevel && balance >= (t.level + 1) * kPricePerLevel;
}

void Upgrade::HealthUpgrade() { buy(health, kHealthKey); }
void Upgrade::AmmoUpgrade() { buy(ammocp, kAmmoKey); }
void Upgrade::LandMineUpgrade() { buy(landmine, kLandmineKey); }
void Upgrade::SpeedUpgrade() { buy(rspeed, kReloadSpeedKey); }

void Upgrade::buy(std::int32_t& level, std::string_view key) {
    Store& store = host().store();
    cointp = CoinBalance::read(host());
    if (level >= kMaxLevel) return;
    const std::int32_t next = level + 1;
    const std::int32_t price = next * kPricePerLevel;
    if (cointp < price) return;  // the label already states the price
    // The level first, then the balance, then the display.
    level = next;
    store.write(key, level);
    cointp -= price;
    CoinBalance::write(host(), cointp);
    ImageUpdate();
    showAffordable(cointp);
}

std::string Upgrade::priceLabel(std::int32_t level) {
    return level > kMaxLevel - 1 ? "FULL" : std::to_string((level + 1) * kPricePerLevel) + " coins";
}

void Upgrade::ImageUpdate() {
    const struct {
        std::int32_t level;
        Ref<Text>& label;
        std::vector<Ref<Object>>& pips;
    } tracks[] = {{health, healthTxt, healthList},
                  {ammocp, ammocpTxt, ammocpList},
                  {landmine, landmineTxt, landmineList},
                  {rspeed, rspeedTxt, rspeedList}};
    for (auto& t : tracks) {
        // Pips above the level keep their state; a short list shows what it has.
        const auto shown = std::min(static_cast<std::size_t>(std::max(t.level, 0)), t.pips.size());
        for (std::size_t i = 0; i < shown; ++i)
            if (t.pips[i]) t.pips[i]->setShown(true);
    }
    for (auto& t : tracks)
        if (t.label) t.label->text = priceLabel(t.level);
}

}  // namespace sidearm
