#pragma once
// The rewarded advert: initialises the advertising service, keeps one advert loaded and pays out
// 100 coins in the menu or a free continue in a level.
#include <cstdint>
#include <string>

#include "host/Ads.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class RewardedAds final : public Component {
public:
    static constexpr const char* kName = "RewardedAds";
    static void fields(Fields<RewardedAds>& f);

    // Fields in declaration order.
    AdHandle _rewardedAd = 0;                   // run time: the advert ready to be shown
    std::string adUnitId = "sidearm-rewarded";  // setting: the rewarded unit
    std::int32_t cointp = 0;                    // run time: the balance read when an advert was last requested

    void onStart() override;
    void onRemove() override;

    /// Show the advert if one is ready, else start loading one.
    void Clickonrewardshow();
    /// Drop any held advert and load a new one.
    void LoadRewardedAd();
    /// Reload when the advert closes or fails to show.
    void RegisterEventHandlers(AdHandle ad);
    /// Menu: 100 coins; level: hide the lose panel and refill the player's health.
    void HandleUserEarnedReward();

    /// Coins a watched advert pays in the menu.
    static constexpr std::int32_t kMenuReward = 100;
};

}  // namespace sidearm
