#pragma once
// The upgrade shop: four tracks (health, magazine, mines, reload speed) of five levels each, bought
// with coins, shown as pips and the price of the next level.
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Button;
class Text;

/// Sits on the shop panel; its four buy operations are bound to the rows' buttons.
class Upgrade final : public Component {
public:
    static constexpr const char* kName = "Upgrade";
    static void fields(Fields<Upgrade>& f);

    /// The highest level of a track.
    static constexpr std::int32_t kMaxLevel = 5;
    /// Level n costs n times this.
    static constexpr std::int32_t kPricePerLevel = 200;

    // Fields in declaration order.
    std::int32_t cointp = 0;                ///< run time: the balance read at the start of a purchase
    std::int32_t health = 0;                ///< run time: health track level
    Ref<Text> healthTxt;                    ///< its price label
    std::vector<Ref<Object>> healthList;    ///< its pips, level order
    std::int32_t ammocp = 0;                ///< run time: magazine track level
    Ref<Text> ammocpTxt;                    ///< its price label
    std::vector<Ref<Object>> ammocpList;    ///< its pips
    std::int32_t landmine = 0;              ///< run time: land mine track level
    Ref<Text> landmineTxt;                  ///< its price label
    std::vector<Ref<Object>> landmineList;  ///< its pips
    std::int32_t rspeed = 0;                ///< run time: reload speed track level
    Ref<Text> rspeedTxt;                    ///< its price label
    std::vector<Ref<Object>> rspeedList;    ///< its pips
    Ref<Button> healthBuy;                  ///< the health track's buy button, shown unavailable when coins are short
    Ref<Button> ammocpBuy;                  ///< the magazine track's buy button
    Ref<Button> landmineBuy;                ///< the land mine track's buy button
    Ref<Button> rspeedBuy;                  ///< the reload speed track's buy button

    /// Reads the four levels (clamped to 0..5) and shows them. At creation rather than the first
    /// frame: the shop panel starts hidden, and a purchase in the frame it is first shown must not
    /// start from level 0 and write a lower level over the stored one.
    void onCreate() override;
    /// Shows each buy button unavailable while the balance is short of its price or its track is full.
    void onUpdate() override;

    /// Buy the next health level.
    void HealthUpgrade();
    /// Buy the next magazine level.
    void AmmoUpgrade();
    /// Buy the next land mine level.
    void LandMineUpgrade();
    /// Buy the next reload speed level.
    void SpeedUpgrade();
    /// Refresh the pips and the price labels.
    void ImageUpdate();

    /// The price label of a track at a level: "FULL" above 4, else "(level + 1) * 200 coins".
    static std::string priceLabel(std::int32_t level);

private:
    void buy(std::int32_t& level, std::string_view key);
    void showAffordable(std::int32_t balance);  // the buy buttons follow what the balance can pay
    std::int32_t shownFor_ = -1;                // the balance the buttons were last set for
};

}  // namespace sidearm
