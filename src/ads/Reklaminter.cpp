#include "ads/Reklaminter.hpp"

#include "game/Keys.hpp"
#include "host/Host.hpp"
#include "host/Store.hpp"

namespace sidearm {

void Reklaminter::fields(Fields<Reklaminter>& f) {
    // interstitialAd is a service handle, not something a scene can hold; it is left out.
    f.setting("_adUnitId", &Reklaminter::_adUnitId)
        .runtime("RemoveAds", &Reklaminter::RemoveAds)
        .op("LoadInterstitialAd", &Reklaminter::LoadInterstitialAd)
        .op("ShowAd", &Reklaminter::ShowAd);
}

void Reklaminter::onRemove() {
    // The service would otherwise keep one interstitial per level played.
    if (interstitialAd != 0) host().ads().destroy(interstitialAd);
    interstitialAd = 0;
}

void Reklaminter::LoadInterstitialAd() {
    Ads& ads = host().ads();
    if (interstitialAd != 0) {
        ads.destroy(interstitialAd);
        interstitialAd = 0;
    }
    AdRequest request;
    request.keywords.push_back(kKeyword);
    // The callback may come after the scene is gone; the Ref then reads as none.
    Ref<Reklaminter> self(this);
    ads.loadInterstitial(_adUnitId, request, [self](AdHandle ad, const AdError* error) {
        if (!self || ad == 0 || error) return;
        // Two loads in flight: keep the later one and release the earlier rather than leak it.
        if (self->interstitialAd != 0 && self->interstitialAd != ad) self->host().ads().destroy(self->interstitialAd);
        self->interstitialAd = ad;
    });
}

void Reklaminter::ShowAd() {
    RemoveAds = host().store().read(kRemoveAdsKey);
    Ads& ads = host().ads();
    if (interstitialAd != 0 && ads.canShow(interstitialAd) && RemoveAds == 0) ads.showInterstitial(interstitialAd);
}

}  // namespace sidearm
