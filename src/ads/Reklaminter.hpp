#pragma once
// The level's interstitial: loaded on request, shown when a level is won or lost unless "RemoveAds" is set.
#include <cstdint>
#include <string>

#include "game/Interstitial.hpp"
#include "host/Ads.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Reklaminter final : public Component, public Interstitial {
public:
    static constexpr const char* kName = "Reklaminter";
    static void fields(Fields<Reklaminter>& f);

    // Fields in declaration order.
    AdHandle interstitialAd = 0;                     // run time: the interstitial ready to be shown
    std::string _adUnitId = "sidearm-interstitial";  // setting: the interstitial unit
    std::int32_t RemoveAds = 0;                      // run time: copy of "RemoveAds", refreshed before every show

    /// Release the held interstitial with the scene.
    void onRemove() override;

    /// Drop any held interstitial and load a new one.
    void LoadInterstitialAd();
    /// Show the loaded interstitial if the service can and "RemoveAds" is 0.
    void ShowAd() override;

    /// The keyword added to every interstitial request.
    static constexpr const char* kKeyword = "game";
};

}  // namespace sidearm
