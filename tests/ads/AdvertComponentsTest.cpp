// The banner, interstitial and rewarded components against the simulated service in a headless world.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "ads/AdScene.hpp"
#include "ads/Reklam.hpp"
#include "ads/Reklaminter.hpp"
#include "ads/RewardedAds.hpp"
#include "flow/GameMaster.hpp"
#include "host/Store.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using testing_ads::AdScene;
using Lines = std::vector<std::string>;

constexpr const char* kCreate = "Banner Oluşturuluyor: Menu";
constexpr const char* kDestroy = "Banner Yok Ediliyor.";

TEST(Reklam, OneBannerInTheMenuAndNoneElsewhere) {
    AdScene s;
    s.sceneWith<Reklam>("Menu");
    s.settle();
    s.sceneWith<Reklam>("Menu");
    s.settle();
    EXPECT_EQ(s.advertTexts(), (Lines{kCreate, kDestroy, kCreate})) << "the old banner goes before the new one";
    s.ads.waitIdle();  // the banner fills on the worker
    auto banners = s.ads.banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].handle, Reklam::reklamObjesi);
    EXPECT_TRUE(banners[0].loaded);

    // The menu's banner outlives the scene load until a banner component in the level clears it.
    s.sceneWith<Reklam>("b1");
    EXPECT_EQ(s.ads.banners().size(), 1u);
    s.settle();
    EXPECT_TRUE(s.ads.banners().empty());
    EXPECT_EQ(Reklam::reklamObjesi, 0u);
    EXPECT_EQ(s.count(kDestroy, LogLevel::Info), 2);

    // With no banner held, a level's banner component and the close button write nothing.
    s.lines.clear();
    auto& again = s.sceneWith<Reklam>("b2");
    s.settle();
    again.BannerKapat();
    EXPECT_TRUE(s.advertTexts().empty());
}

// Interstitials are shown in a window-less "windowed" service so they stay on screen for inspection.
constexpr SimulatedAdsOptions kManualClose{.loadDelay = 0, .showLength = 0, .headless = false};

TEST(Reklaminter, ShowsOnlyALoadedAdvertAndOnlyOnceWithoutRemoveAds) {
    AdScene s(kManualClose);
    auto& ad = s.sceneWith<Reklaminter>("b1", "_GM");
    s.settle();

    ad.ShowAd();  // before any load
    EXPECT_FALSE(s.ads.showing());
    EXPECT_EQ(ad.interstitialAd, 0u);

    ad.LoadInterstitialAd();
    s.settle();
    const AdHandle first = ad.interstitialAd;
    ASSERT_NE(first, 0u);
    ad.ShowAd();
    ASSERT_TRUE(s.ads.showing());
    EXPECT_EQ(s.ads.showing()->ad, first);
    EXPECT_FALSE(s.ads.showing()->rewarded);
    s.ads.closeShowing(true);
    s.settle(2);

    // Shown once: later requests neither show nor load anything.
    ad.ShowAd();
    s.settle(2);
    EXPECT_FALSE(s.ads.showing());
    EXPECT_EQ(ad.interstitialAd, first);

    // A new load replaces the spent advert and releases it.
    ad.LoadInterstitialAd();
    s.settle();
    EXPECT_FALSE(s.ads.alive(first));
    EXPECT_NE(ad.interstitialAd, first);
}

TEST(Reklaminter, AnyNonZeroRemoveAdsSuppressesTheShowAndKeepsTheAdvert) {
    for (std::int32_t flag : {1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(flag);
        AdScene s(kManualClose);
        auto& ad = s.sceneWith<Reklaminter>("b1", "_GM");
        ad.LoadInterstitialAd();
        s.settle();
        s.world.store().write("RemoveAds", flag);
        ad.ShowAd();
        EXPECT_EQ(ad.RemoveAds, flag);
        EXPECT_FALSE(s.ads.showing());
        EXPECT_TRUE(s.ads.canShow(ad.interstitialAd)) << "suppressed, not spent";
    }
}

TEST(Reklaminter, AFailedLoadLeavesNothingToShowAndTheSceneReleasesItsAdvert) {
    {
        AdScene s({.loadDelay = 0, .showLength = 0, .failLoad = true, .headless = false});
        auto& ad = s.sceneWith<Reklaminter>("b1", "_GM");
        ad.LoadInterstitialAd();
        s.settle();
        EXPECT_EQ(ad.interstitialAd, 0u);
        ad.ShowAd();
        EXPECT_FALSE(s.ads.showing());
        EXPECT_TRUE(s.lines.empty()) << "a failed interstitial is silent";
    }
    AdScene s(kManualClose);
    auto& ad = s.sceneWith<Reklaminter>("b1", "_GM");
    ad.LoadInterstitialAd();
    s.settle();
    const AdHandle held = ad.interstitialAd;
    s.sceneWith<Reklaminter>("b2", "_GM");
    EXPECT_FALSE(s.ads.alive(held));
}

constexpr const char* kLoading = "Reklam yükleniyor...";
constexpr const char* kLoaded = "Reklam başarıyla yüklendi.";
constexpr const char* kNotReady = "Reklam henüz hazır değil. Tekrar yükleniyor...";
constexpr const char* kClosed = "Reklam kapatıldı, yenisi hazırlanıyor.";
constexpr const char* kPaid = "Ödül verildi: 100 Coin.";

// Creation, the first frame (initialise), the initialise callback (load) and the load callback.
RewardedAds& readyRewarded(AdScene& s, const std::string& scene, const std::string& objectName = "ads") {
    auto& r = s.sceneWith<RewardedAds>(scene, objectName);
    s.settle(3);
    return r;
}

TEST(RewardedAds, InTheMenuAWatchedAdvertPays100OnTheBalanceAtRewardTime) {
    AdScene s;
    auto& r = readyRewarded(s, "Menu");
    ASSERT_NE(r._rewardedAd, 0u);
    const AdHandle shown = r._rewardedAd;
    s.lines.clear();

    s.world.store().write("cointp", 40);
    r.Clickonrewardshow();
    s.world.store().write("cointp", 70);  // credited elsewhere while the advert runs: kept
    s.settle();
    EXPECT_EQ(s.world.store().read("cointp"), 170);
    EXPECT_EQ(r.cointp, 170);
    EXPECT_EQ(s.advertTexts(), (Lines{kPaid, kClosed, kLoading}));
    EXPECT_EQ(s.count(kPaid, LogLevel::Info), 1);

    // Closing loaded the next advert; the shown one is released.
    s.settle();
    EXPECT_FALSE(s.ads.alive(shown));
    EXPECT_NE(r._rewardedAd, 0u);
    EXPECT_NE(r._rewardedAd, shown);
}

TEST(RewardedAds, InALevelAWatchedAdvertHidesTheLosePanelAndRefillsHealthForFree) {
    AdScene s;
    s.world.startEmptyScene("b4");
    Object& panel = s.world.createObject("LosePanel");
    Object& player = s.world.createObject("Player");
    player.setTag("Player");
    auto& stats = player.add<PlayerStats>();
    player.add<Player>();
    Object& gmObject = s.world.createObject("_GM");
    gmObject.setTag("GM");
    auto& gm = gmObject.add<GameMaster>();
    auto& r = gmObject.add<RewardedAds>();
    gm.losePanel = &panel;
    s.world.runPendingCreation();
    s.settle(3);
    ASSERT_NE(r._rewardedAd, 0u);

    s.world.store().write("cointp", 40);
    stats.setCurHealth(1);
    panel.setShown(true);
    r.Clickonrewardshow();
    s.settle();
    EXPECT_FALSE(panel.shownSelf());
    EXPECT_EQ(stats.curHealth(), stats.maxHealth);
    EXPECT_EQ(s.world.store().read("cointp"), 40);
    EXPECT_EQ(s.count(kPaid, LogLevel::Info), 0);
}

TEST(RewardedAds, ALevelWithoutGameMasterOrPlayerSkipsThoseSteps) {
    AdScene s;
    auto& r = readyRewarded(s, "b2");
    r.Clickonrewardshow();
    s.settle();
    EXPECT_EQ(s.count(kClosed, LogLevel::Info), 1) << "the reward ran and the advert closed without a crash";
}

TEST(RewardedAds, ARequestBeforeAnyAdvertWarnsAndLoadsAndTheNextRequestShows) {
    AdScene s(kManualClose);
    auto& r = s.sceneWith<RewardedAds>("Menu");
    r.Clickonrewardshow();  // before the first frame even initialised the service
    EXPECT_EQ(s.advertTexts(), (Lines{kNotReady, kLoading}));
    EXPECT_EQ(s.count(kNotReady, LogLevel::Warning), 1);
    EXPECT_FALSE(s.ads.showing());
    s.settle();
    ASSERT_NE(r._rewardedAd, 0u);
    r.Clickonrewardshow();
    ASSERT_TRUE(s.ads.showing());
    EXPECT_EQ(s.ads.showing()->ad, r._rewardedAd);
    EXPECT_EQ(s.world.store().read("cointp"), 0) << "nothing is paid before the advert ends";
}

TEST(RewardedAds, FailuresAreLoggedAndTheNextAdvertIsLoaded) {
    {
        AdScene s({.loadDelay = 0, .showLength = 0, .failLoad = true});
        auto& r = readyRewarded(s, "Menu");
        EXPECT_EQ(r._rewardedAd, 0u);
        EXPECT_EQ(s.count("Reklam yüklenemedi: simulated: no fill", LogLevel::Error), 1);
        s.settle(2);
        EXPECT_EQ(s.count(kLoading, LogLevel::Info), 1) << "no retry until the next request";
        s.lines.clear();
        r.Clickonrewardshow();
        s.settle();
        EXPECT_EQ(s.advertTexts(), (Lines{kNotReady, kLoading, "Reklam yüklenemedi: simulated: no fill"}));
    }
    AdScene s({.loadDelay = 0, .showLength = 0, .failShow = true});
    auto& r = readyRewarded(s, "Menu");
    s.lines.clear();
    r.Clickonrewardshow();
    s.settle(2);
    EXPECT_EQ(s.advertTexts(), (Lines{"Reklam gösterilemedi: simulated: failed to show", kLoading, kLoaded}));
    EXPECT_EQ(s.world.store().read("cointp"), 0);
}

TEST(Adverts, TwoLoadsInFlightKeepTheLaterAdvertAndReleaseTheEarlier) {
    AdScene s(kManualClose);
    auto& inter = s.sceneWith<Reklaminter>("b1", "_GM");
    inter.LoadInterstitialAd();
    inter.LoadInterstitialAd();
    auto& rewarded = s.world.createObject("rewarded").add<RewardedAds>();
    s.world.runPendingCreation();
    rewarded.Clickonrewardshow();
    rewarded.Clickonrewardshow();
    s.settle();
    // Handles count up: the later load of each pair has the larger one.
    for (AdHandle held : {inter.interstitialAd, rewarded._rewardedAd}) {
        ASSERT_NE(held, 0u);
        EXPECT_TRUE(s.ads.alive(held));
        EXPECT_FALSE(s.ads.alive(held - 1)) << "the earlier advert would stay held by the service forever";
    }
}

TEST(RewardedAds, LeavingTheSceneReleasesTheAdvert) {
    AdScene s;
    auto& r = readyRewarded(s, "Menu");
    const AdHandle held = r._rewardedAd;
    ASSERT_TRUE(s.ads.alive(held));
    s.world.startEmptyScene("b1");
    EXPECT_FALSE(s.ads.alive(held));
}

TEST(RewardedAds, CallbacksArrivingAfterTheSceneIsGoneDoNothing) {
    // Initialise and load callbacks reach a component whose scene was replaced meanwhile.
    {
        AdScene s;
        s.sceneWith<RewardedAds>("Menu");
        s.world.frame(1.0f / 60);  // first frame: initialise
        s.ads.waitIdle();          // its callback now waits on the game thread
        s.world.startEmptyScene("b1");
        s.settle(2);
        EXPECT_TRUE(s.advertTexts().empty());
    }
    {
        AdScene s;
        auto& r = s.sceneWith<RewardedAds>("Menu");
        s.settle(2);
        r.Clickonrewardshow();  // not ready: a second load starts
        s.ads.waitIdle();
        s.world.startEmptyScene("b1");
        s.lines.clear();
        s.settle(2);
        EXPECT_TRUE(s.advertTexts().empty());
    }
    // A reward for a shown advert whose scene is gone pays nothing.
    AdScene s;
    auto& r = readyRewarded(s, "Menu");
    r.Clickonrewardshow();
    s.ads.waitIdle();
    s.world.startEmptyScene("Menu");
    s.lines.clear();
    s.settle(2);
    EXPECT_EQ(s.world.store().read("cointp"), 0);
    EXPECT_TRUE(s.advertTexts().empty());
}

TEST(RewardedAds, AWorldsOwnServiceMovesOnlyWhenItsClockIsDriven) {
    // Scenario tests run levels on a bare World; wall-clock adverts would land on whatever frame the
    // machine happened to reach.
    World world{sidearm::test::gameConfig()};
    std::vector<std::string> lines;
    world.log().addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    world.startEmptyScene("Menu");
    world.createObject("ads").add<RewardedAds>();
    world.runPendingCreation();
    world.frame(1.0f / 60);                                       // first frame: initialise
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the default load delay
    world.frame(1.0f / 60);
    EXPECT_TRUE(lines.empty());

    static_cast<SimulatedAds&>(world.ads()).advanceTo(1);
    world.frame(1.0f / 60);
    EXPECT_EQ(lines, (Lines{"Reklam servisi başlatıldı.", kLoading}));
}

}  // namespace
}  // namespace sidearm
