#pragma once
// The level's interstitial advert as the soldier asks for it, at death and at the finish. The advert
// component implements it, so the soldier need not include the advert folder, which sits above it.
namespace sidearm {

/// An interstitial advert that can be asked to show.
class Interstitial {
public:
    virtual ~Interstitial() = default;

    /// Show the loaded interstitial, unless adverts are removed.
    virtual void ShowAd() = 0;
};

}  // namespace sidearm
