#include "game/LevelCatalogue.hpp"

#include <gtest/gtest.h>

namespace sidearm {
namespace {

TEST(LevelCatalogue, SceneNamesAreDecimalWithoutPadding) {
    EXPECT_EQ(levelSceneName(1), "b1");
    EXPECT_EQ(levelSceneName(9), "b9");
    EXPECT_EQ(levelSceneName(10), "b10");
    EXPECT_EQ(levelSceneName(20), "b20");
}

TEST(LevelCatalogue, NumberOfEveryLevelRoundTrips) {
    for (int n = 1; n <= kLevelCount; ++n) EXPECT_EQ(levelNumberOf(levelSceneName(n)), n) << n;
}

TEST(LevelCatalogue, NamesThatOnlyLookLikeLevelsHaveNoNumber) {
    struct Case {
        const char* name;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"Menu", std::nullopt},
        {"", std::nullopt},
        {"b", std::nullopt},
        {"b21", std::nullopt},
        {"b01", std::nullopt},
        {"b+1", std::nullopt},
        {"b-1", std::nullopt},
        {"B1", std::nullopt},
        {"b1 ", std::nullopt},
        {" b1", std::nullopt},
        {"b1x", std::nullopt},
        {"b100", std::nullopt},
        {"b0", 0},  // the candidate 0 is part of the range; no scene of the catalogue carries it
    };
    for (const auto& c : cases) EXPECT_EQ(levelNumberOf(c.name), c.expected) << '"' << c.name << '"';
}

TEST(LevelCatalogue, KeysAreTheStoredNames) {
    // These strings are what existing installations hold on disk; a typo here loses progress.
    EXPECT_EQ(kCoinKey, "cointp");
    EXPECT_EQ(kWinKey, "bwin");
    EXPECT_EQ(kHealthKey, "health");
    EXPECT_EQ(kAmmoKey, "ammocp");
    EXPECT_EQ(kLandmineKey, "landmine");
    EXPECT_EQ(kReloadSpeedKey, "rspeed");
    EXPECT_EQ(kRemoveAdsKey, "RemoveAds");
    EXPECT_EQ(kAnimKey, "animint");
    EXPECT_EQ(kMenuScene, "Menu");
}

}  // namespace
}  // namespace sidearm
