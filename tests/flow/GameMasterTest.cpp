/*
 * Exercises the game master inside a hand-built level: coin balance and display, continuing after
 * death, pausing, and moving between scenes. Each test sets up links and stored coins on the rig,
 * starts it, and usually runs one frame so that the game master picks them up. It then calls the
 * game master directly and reads the outcome from the store, the world or the panels. Scene
 * changes are only requested by the call, so they need one more frame before the new scene can be
 * checked.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "host/Button.hpp"
#include "player/LevelRig.hpp"
#include "scenery/CameraShake.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

TEST(GameMaster, PublishesItselfAndIsReplacedByTheNextScenesOne) {
    LevelRig rig;
    rig.start();
    EXPECT_EQ(GameMaster::gm.get(), rig.gm);

    rig.world.startEmptyScene("b2");
    // Starting another scene drops the old game master, and the shared reference reads as empty
    // until the next one has been created.
    EXPECT_FALSE(GameMaster::gm);
    Object& next = rig.world.createObject("_GM");
    next.setTag("GM");
    auto& replacement = next.add<GameMaster>();
    rig.world.runPendingCreation();
    EXPECT_EQ(GameMaster::gm.get(), &replacement);
}

TEST(GameMaster, FirstFrameReportsMissingCameraShakeAndAudioManager) {
    LevelRig rig;
    rig.world.findByName("AudioManager")->setShown(false);  // never created: no instance
    rig.start();
    rig.frames(1);
    EXPECT_TRUE(rig.logged(LogLevel::Error, "No camera shake referenced in GameMaster"));
    EXPECT_TRUE(rig.logged(LogLevel::Error, "FREAK OUT! No AudioManager found in the scene."));

    // The counterpart with both present: the shake is linked before start(), because the check is
    // made in the first frame, and neither message may appear.
    LevelRig complete;
    complete.gm->cameraShake = &complete.world.createObject("Camera").add<CameraShake>();
    complete.start();
    complete.frames(1);
    EXPECT_FALSE(complete.logged(LogLevel::Error, "No camera shake referenced in GameMaster"));
    EXPECT_FALSE(complete.logged(LogLevel::Error, "FREAK OUT! No AudioManager found in the scene."));
    EXPECT_EQ(complete.gm->audioManager.get(), AudioManager::instance.get());
}

TEST(GameMaster, CoinDisplayShowsTheStoredBalanceTheFrameAfterAChange) {
    LevelRig rig;
    rig.start();
    rig.frames(1);
    EXPECT_EQ(rig.coins->text, "0");
    // Written straight to the store, past the game master, so the display can only follow by
    // reading the balance again each frame.
    rig.world.store().write("cointp", 345);  // as another component would
    rig.frames(1);
    EXPECT_EQ(rig.coins->text, "345");
    rig.world.store().write("cointp", -20);
    rig.frames(1);
    EXPECT_EQ(rig.coins->text, "-20");
}

TEST(GameMaster, CreditsAddUpFromTheRefreshedBalance) {
    LevelRig rig;
    rig.world.store().write("cointp", 120);
    rig.start();
    rig.frames(1);
    rig.gm->CoinAdd(50);
    EXPECT_EQ(rig.world.store().read("cointp"), 170);
    // No frame runs between the two credits, so the second must build on 170. Adding to the
    // balance read at the start of the frame would give 130.
    rig.gm->CoinAdd(10);  // a second credit in the same frame is not lost
    EXPECT_EQ(rig.world.store().read("cointp"), 180);

    LevelRig fresh;
    fresh.start();
    fresh.frames(1);
    fresh.gm->FakeCoin();
    EXPECT_EQ(fresh.world.store().read("cointp"), 1000);
}

TEST(GameMaster, BalanceSaturatesInsteadOfWrappingRound) {
    LevelRig rig;
    // The credit of 1000 would pass the largest 32-bit value by 500, so the balance has to stop at
    // that value.
    rig.world.store().write("cointp", INT32_MAX - 500);
    rig.start();
    rig.frames(1);
    rig.gm->FakeCoin();
    EXPECT_EQ(rig.world.store().read("cointp"), INT32_MAX);
}

TEST(GameMaster, ContinueForCoinsNeedsAHundred) {
    // Rows sit around the price of 100: 99 is refused and kept whole, 100 is just enough and
    // leaves 0, and 250 leaves 150.
    const struct {
        std::int32_t coins, left;
        bool continued;
    } cases[] = {{99, 99, false}, {100, 0, true}, {250, 150, true}};
    for (auto c : cases) {
        LevelRig rig("b4", 1);
        // The button and the coins are in place before start(), as its availability is already
        // expected to be right after the first frame.
        auto& paid = rig.world.createObject("CoinContinueButton", rig.deathPanel).add<Button>();
        rig.gm->coinContinue = &paid;
        rig.world.store().write("cointp", c.coins);
        rig.start();
        rig.frames(1);
        EXPECT_EQ(paid.interactable, c.continued) << c.coins << ": shown unavailable when short";
        // Death is set up by hand, with health 0 and the panel shown. A refused continue must
        // leave both as they are; a paid one hides the panel and brings health to 150.
        rig.stats->setCurHealth(0);
        rig.deathPanel->setShown(true);
        rig.gm->CoinToContinue();
        EXPECT_EQ(rig.world.store().read("cointp"), c.left) << c.coins;
        EXPECT_EQ(rig.deathPanel->shownSelf(), !c.continued) << c.coins;
        EXPECT_EQ(rig.health(), c.continued ? 150 : 0) << c.coins;
    }
}

TEST(GameMaster, ContinueByAdvertShowsTheRewardedAdvert) {
    LevelRig rig;
    auto& rewarded = rig.gmObject->add<RewardedAds>();
    rig.gm->ra = &rewarded;
    rig.start();
    rig.frames(1);
    rewarded._rewardedAd = 7;
    rig.gm->AdsToContinue();
    EXPECT_EQ(rig.ads.rewardedShows, 1);
}

TEST(GameMaster, PauseAndContinueSetTheTimeScale) {
    LevelRig rig;
    rig.start();
    // No frame is run in this test: both calls must change the time scale at once.
    rig.gm->Pause();
    EXPECT_EQ(rig.world.timeScale(), 0);
    rig.gm->Continue();
    EXPECT_EQ(rig.world.timeScale(), 1);
}

TEST(GameMaster, NextSceneLoadsTheFollowingLevelOnly) {
    // Three names lead nowhere: b20 is the last level, Menu has no number, and b07 has a leading
    // zero, so it must not be taken for level 7.
    const struct {
        const char* from;
        const char* to;  // null: nothing is loaded
    } cases[] = {{"b7", "b8"}, {"b1", "b2"}, {"b19", "b20"}, {"b20", nullptr}, {"Menu", nullptr}, {"b07", nullptr}};
    for (auto c : cases) {
        LevelRig rig(c.from);
        rig.start();
        rig.frames(1);
        // Neither the paused 0 nor the normal 1, so a call that wrote either value would be
        // noticed.
        rig.world.setTimeScale(0.5f);
        // Remembers where the log stood, so that only errors logged by NextScene() count and not
        // those from starting the rig.
        const std::size_t before = rig.lines.size();
        rig.gm->NextScene();
        // The last level asks for nothing, so the engine has no unknown scene to complain about.
        EXPECT_TRUE(std::none_of(rig.lines.begin() + static_cast<long>(before), rig.lines.end(), [](auto& l) {
            return l.first == LogLevel::Error;
        })) << c.from;
        EXPECT_EQ(rig.world.loadPending(), c.to != nullptr) << c.from;
        rig.frames(1);
        EXPECT_EQ(rig.world.activeSceneName(), c.to ? c.to : c.from);
        EXPECT_EQ(rig.world.timeScale(), 0.5f);  // left as it was
        rig.world.setTimeScale(1);
    }
}

TEST(GameMaster, RestartAfterPauseReloadsTheLevelRunning) {
    LevelRig rig("b4");
    rig.start();
    rig.frames(1);
    rig.gm->Pause();
    // Besides asking for the reload, this must put the time scale back to 1, or the new level
    // would start paused.
    rig.gm->RestartGame();
    rig.frames(1);
    // The name alone would match without any reload; the missing "Stats" object below is what
    // proves one took place.
    EXPECT_EQ(rig.world.activeSceneName(), "b4");
    EXPECT_EQ(rig.world.timeScale(), 1);
    // The hand-built objects went with the old scene; the level file has no object "Stats".
    EXPECT_EQ(rig.world.findByName("Stats"), nullptr);
}

TEST(GameMaster, MenuButtonResumesTimeButTheEscapeRouteDoesNot) {
    LevelRig rig("b4");
    rig.start();
    rig.frames(1);
    rig.gm->Pause();
    rig.gm->ToggleEscapeMenu();
    // The load is carried out even though the time scale is 0, so changing scene does not depend
    // on game time passing.
    rig.world.frame(1.f / 60);
    EXPECT_EQ(rig.world.activeSceneName(), "Menu");
    EXPECT_EQ(rig.world.timeScale(), 0);

    // The same pause, left by the other route: GoToMenu() sets the time scale back to 1.
    LevelRig other("b5");
    other.start();
    other.frames(1);
    other.gm->Pause();
    other.gm->GoToMenu();
    other.frames(1);
    EXPECT_EQ(other.world.activeSceneName(), "Menu");
    EXPECT_EQ(other.world.timeScale(), 1);
}

}  // namespace
}  // namespace sidearm
