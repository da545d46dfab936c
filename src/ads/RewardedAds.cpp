#include "ads/RewardedAds.hpp"

#include <string>

#include "game/CoinBalance.hpp"
#include "game/Keys.hpp"
#include "game/LevelFlow.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"
#include "player/Player.hpp"

namespace sidearm {

void RewardedAds::fields(Fields<RewardedAds>& f) {
    // _rewardedAd is a service handle, not something a scene can hold; it is left out.
    f.setting("adUnitId", &RewardedAds::adUnitId)
        .runtime("cointp", &RewardedAds::cointp)
        .op("Clickonrewardshow", &RewardedAds::Clickonrewardshow);
}

void RewardedAds::onStart() {
    // Every scene with this component initialises the service again; that is harmless.
    Ref<RewardedAds> self(this);
    host().ads().initialize([self] {
        if (!self) return;
        self->host().log().info("Reklam servisi başlatıldı.");
        self->LoadRewardedAd();
    });
}

void RewardedAds::onRemove() {
    if (_rewardedAd != 0) host().ads().destroy(_rewardedAd);
    _rewardedAd = 0;
}

void RewardedAds::LoadRewardedAd() {
    Ads& ads = host().ads();
    if (_rewardedAd != 0) {
        ads.destroy(_rewardedAd);
        _rewardedAd = 0;
    }
    host().log().info("Reklam yükleniyor...");
    Ref<RewardedAds> self(this);
    ads.loadRewarded(adUnitId, AdRequest{}, [self](AdHandle ad, const AdError* error) {
        if (!self) return;
        Host& h = self->host();
        if (ad == 0 || error) {
            h.log().error("Reklam yüklenemedi: " + (error ? error->message : std::string()));
            return;
        }
        h.log().info("Reklam başarıyla yüklendi.");
        // A request while loading starts a second load; keep the later advert, release the earlier.
        if (self->_rewardedAd != 0 && self->_rewardedAd != ad) h.ads().destroy(self->_rewardedAd);
        self->_rewardedAd = ad;
        self->RegisterEventHandlers(ad);
    });
}

void RewardedAds::RegisterEventHandlers(AdHandle ad) {
    Ads& ads = host().ads();
    Ref<RewardedAds> self(this);
    ads.onClosed(ad, [self] {
        if (!self) return;
        self->host().log().info("Reklam kapatıldı, yenisi hazırlanıyor.");
        self->LoadRewardedAd();
    });
    ads.onFailedToShow(ad, [self](const AdError& error) {
        if (!self) return;
        self->host().log().error("Reklam gösterilemedi: " + error.message);
        self->LoadRewardedAd();
    });
}

void RewardedAds::Clickonrewardshow() {
    cointp = CoinBalance::read(host());
    Ads& ads = host().ads();
    if (_rewardedAd != 0 && ads.canShow(_rewardedAd)) {
        Ref<RewardedAds> self(this);
        ads.showRewarded(_rewardedAd, [self] {
            if (self) self->HandleUserEarnedReward();
        });
        return;
    }
    host().log().warning("Reklam henüz hazır değil. Tekrar yükleniyor...");
    LoadRewardedAd();
}

void RewardedAds::HandleUserEarnedReward() {
    if (host().activeSceneName() != kMenuScene) {
        // A level: a free continue after death.
        if (auto* flow = object().get<LevelFlow>()) flow->hideLosePanel();
        if (Object* player = host().findByTag("Player"))
            if (auto* p = player->get<Player>()) p->HealthFull();
        return;
    }
    // Paid on the balance as it stands now: coins spent or won while the advert played (the shop,
    // free coins) must not be overwritten by the balance read when it was requested.
    cointp = CoinBalance::plus(CoinBalance::read(host()), kMenuReward);
    CoinBalance::write(host(), cointp);
    host().log().info("Ödül verildi: 100 Coin.");
}

}  // namespace sidearm
