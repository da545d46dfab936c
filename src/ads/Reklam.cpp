#include "ads/Reklam.hpp"

#include "game/Keys.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"

namespace sidearm {

AdHandle Reklam::reklamObjesi = 0;

void Reklam::fields(Fields<Reklam>& f) {
    // reklamObjesi is class-wide, so it is not a per-component field.
    f.setting("adUnitId", &Reklam::adUnitId).op("BannerGoster", &Reklam::BannerGoster).op("BannerKapat", &Reklam::BannerKapat);
}

void Reklam::onStart() { BannerGoster(); }

void Reklam::BannerGoster() {
    // A banner left over from the menu stays up until a banner component outside the menu clears it.
    if (host().activeSceneName() != kMenuScene) {
        BannerKapat();
        return;
    }
    if (reklamObjesi != 0) BannerKapat();
    host().log().info("Banner Oluşturuluyor: Menu");
    reklamObjesi = host().ads().createBanner(adUnitId);
    host().ads().loadBanner(reklamObjesi, AdRequest{});
}

void Reklam::BannerKapat() {
    if (reklamObjesi == 0) return;
    host().log().info("Banner Yok Ediliyor.");
    host().ads().destroyBanner(reklamObjesi);
    reklamObjesi = 0;
}

}  // namespace sidearm
