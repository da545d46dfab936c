#pragma once
// The menu's banner: shown at the bottom of the screen while "Menu" is up, removed in any other scene.
#include <string>

#include "host/Ads.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Reklam final : public Component {
public:
    static constexpr const char* kName = "Reklam";
    static void fields(Fields<Reklam>& f);

    // Fields in declaration order.
    /// The banner currently created with the service; one per process, it outlives scene loads.
    static AdHandle reklamObjesi;
    /// The service's identifier of the banner unit.
    std::string adUnitId = "sidearm-banner";

    void onStart() override;

    /// Show the banner in the menu (replacing any banner still held); elsewhere remove it.
    void BannerGoster();
    /// Remove the banner, if one is held.
    void BannerKapat();
};

}  // namespace sidearm
