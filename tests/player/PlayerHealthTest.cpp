/*
 * Drives a hand-built level through damage, healing, death, continue and finish, and checks the
 * soldier's health, bar, panels, sounds, adverts and stored progress. A case builds a LevelRig,
 * changes stored values or settings, calls start() to run the creation hooks, then calls the
 * contact handlers itself; only the hazard case lets physics report the contacts. The handlers
 * change health at once, but death is noticed by the per-frame update, so it shows only after
 * frames(). Table-driven cases build a new rig for every row, because health, panels and logged
 * lines would otherwise carry over.
 */
#include <gtest/gtest.h>

#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "player/LevelRig.hpp"
#include "scenery/AnimationController.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

// Levels 0 to 5 give 100 + 50 * level, so level 3 gives 250. Levels 6 and -1 lie just outside the
// table on either side and must leave the maximum as it was set.
TEST(PlayerHealth, StoredHealthLevelSetsTheMaximumAndFillsTheBar) {
    const struct {
        std::int32_t level, max;
        const char* line;  // null: nothing logged
    } cases[] = {{0, 100, "Can 100"}, {1, 150, "Can 150"}, {2, 200, "Can 200"}, {3, 250, "Can 250"},
                 {4, 300, "Can 300"}, {5, 350, "Can 350"}, {6, 120, nullptr},   {-1, 120, nullptr}};
    for (auto c : cases) {
        LevelRig rig("b1", c.level);
        rig.stats->maxHealth = 120;  // the record's setting, kept when the level matches no row
        rig.start();
        EXPECT_EQ(rig.stats->maxHealth, c.max) << "level " << c.level;
        EXPECT_EQ(rig.health(), c.max);
        EXPECT_FLOAT_EQ(rig.bar(), 1);
        int canLines = 0;
        // Counts every line that begins with "Can ", so a second or wrong announcement fails too,
        // not just a missing one.
        for (auto& [level, text] : rig.lines) canLines += text.rfind("Can ", 0) == 0;
        EXPECT_EQ(canLines, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(rig.logged(LogLevel::Info, c.line));
        }
    }
}

// The indicator has to be cleared before start(), since the report comes from the creation hooks.
// Health must still be set up without a bar.
TEST(PlayerHealth, MissingHealthBarIsReportedAtCreation) {
    LevelRig rig;
    rig.player->statusIndicator = nullptr;
    rig.start();
    EXPECT_TRUE(rig.logged(LogLevel::Error, "No status indicator referenced on Player"));
    EXPECT_EQ(rig.health(), 100);
}

// Health stays within 0 and the maximum: a bullet takes 10, so 5 ends at 0 and not -5, and a
// potion at 80 stops at 100. The hit that brings health to 0 makes no grunt, while a potion grunts
// even at full health.
TEST(PlayerHealth, ContactsDamageAndHealThroughTheClamp) {
    // Amounts per trigger contact begun (bullet, potion) and per persisting report (hazards).
    const struct {
        const char* tag;
        bool persists;
        int before, after;
        bool grunt;
    } cases[] = {
        {"ebullet", false, 50, 40, true}, {"ebullet", false, 5, 0, false}, {"pot", false, 80, 100, true},
        {"pot", false, 100, 100, true},   {"diken", true, 50, 49, true},   {"lazer", true, 50, 48, true},
        {"lav", true, 50, 47, true},      {"lav", true, 2, 0, false},      {"Ground", false, 50, 50, false},
    };
    for (auto c : cases) {
        LevelRig rig;
        rig.start();
        rig.frames(1);
        rig.stats->setCurHealth(c.before);
        // The bar is brought to the same value by hand, so the Ground row, where no health
        // changes, still has 50 / 100 = 0.5 to compare with.
        rig.indicator->SetHealth(c.before, 100);
        Object& other = rig.tagged("Other", c.tag);
        const int gruntsBefore = rig.plays("Grunt");
        if (c.persists) {
            rig.player->onTriggerStay(other);
        } else {
            rig.player->onTriggerEnter(other);
        }
        EXPECT_EQ(rig.health(), c.after) << c.tag << " at " << c.before;
        EXPECT_EQ(rig.plays("Grunt") - gruntsBefore, c.grunt ? 1 : 0) << c.tag << " at " << c.before;
        EXPECT_FLOAT_EQ(rig.bar(), c.after / 100.f);
        rig.frames(1);
        // Only the potion is taken away.
        EXPECT_EQ(rig.world.findByName("Other") == nullptr, std::string(c.tag) == "pot") << c.tag;
    }
}

TEST(PlayerHealth, HazardsDamageEveryPhysicsStepWhileTheSoldierStandsInThem) {
    // Frames and physics steps need not match one to one, so the expected damage is worked out
    // from the steps actually run.
    struct StepCounter final : Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    const struct {
        const char* tag;
        int perStep;
    } cases[] = {{"diken", 1}, {"lazer", 2}, {"lav", 3}};
    for (auto c : cases) {
        LevelRig rig("b1", 5);  // 350 health, room for a second of lava
        auto& body = rig.playerObject->add<Body>();
        // Without gravity the soldier stays inside the trigger for the whole run.
        body.gravityScale = 0;
        rig.playerObject->add<BoxCollider>();
        Object& hazard = rig.tagged("Hazard", c.tag);
        hazard.add<Body>().type = BodyType::Static;
        hazard.add<BoxCollider>().trigger = true;
        auto& counter = rig.world.createObject("Counter").add<StepCounter>();
        rig.start();
        // Half a second only: regeneration adds a point every half second, so a longer run would
        // stop matching the plain product below.
        rig.frames(30);
        // With no steps at all the health check would pass as 350 == 350, proving nothing.
        ASSERT_GT(counter.steps, 0);
        EXPECT_EQ(rig.health(), 350 - c.perStep * counter.steps) << c.tag;
        EXPECT_EQ(rig.plays("Grunt"), counter.steps) << c.tag;
    }
}

TEST(PlayerHealth, RegenerationAddsOneEveryHalfSecondFromZeroUpToTheMaximum) {
    LevelRig rig;
    rig.start();
    // An eighth of a second is exact in binary, so four frames make exactly half a second with no
    // rounding drift.
    rig.frames(1, 0.125f);
    rig.stats->setCurHealth(0);
    std::vector<int> seen;
    for (int i = 0; i < 16; ++i) {
        rig.frames(1, 0.125f);
        seen.push_back(rig.health());
    }
    // One more every fourth frame of 1/8 s, whichever frame the schedule started on.
    const auto first = std::find(seen.begin(), seen.end(), 1) - seen.begin();
    // If health never reached 1, first would be 16, the size of the list, and this stops the test.
    ASSERT_LT(first, 4);
    // With first at 2, entries 0 and 1 are 0, entries 2 to 5 are 1, and entry 6 is 1 + (6 - 2) / 4
    // = 2.
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i < static_cast<std::size_t>(first) ? 0 : 1 + static_cast<int>((i - first) / 4)) << i;

    rig.stats->setCurHealth(100);
    // One second covers two regeneration turns, and neither may lift health past the maximum.
    rig.frames(8, 0.125f);
    EXPECT_EQ(rig.health(), 100);
    EXPECT_FLOAT_EQ(rig.bar(), 1);
}

// Frames of 1/16 s put the delay of 0.1 s between two of them: the second frame after the panel
// opens reaches 0.125 s.
TEST(PlayerHealth, DeathOpensThePanelAndAsksForTheInterstitialATenthOfASecondLater) {
    LevelRig rig;
    rig.start();
    rig.frames(1, 0.0625f);
    rig.stats->setCurHealth(5);
    rig.player->onTriggerEnter(rig.tagged("Shot", "ebullet"));
    EXPECT_EQ(rig.health(), 0);
    EXPECT_FALSE(rig.deathPanel->shownSelf());  // the per-frame update notices death

    rig.frames(1, 0.0625f);
    EXPECT_TRUE(rig.deathPanel->shownSelf());
    EXPECT_EQ(rig.ads.interstitialShows, 0);
    rig.frames(1, 0.0625f);  // 0.0625 s after the start: still waiting
    EXPECT_EQ(rig.ads.interstitialShows, 0);
    rig.frames(1, 0.0625f);  // 0.125 s
    EXPECT_GE(rig.ads.interstitialShows, 1);
    EXPECT_TRUE(rig.deathPanel->shownSelf());  // nothing but a continue hides it
}

TEST(PlayerHealth, BelowTheFallBoundaryTheSoldierIsDeadEveryFrame) {
    LevelRig rig;
    rig.start();
    rig.frames(1);
    rig.playerObject->transform().setPosition({0, -20, 0});  // exactly at the boundary counts
    for (int i = 0; i < 5; ++i) {
        // Hidden again each round, so finding it shown proves that this very frame opened it.
        rig.deathPanel->setShown(false);
        rig.frames(1);
        EXPECT_EQ(rig.health(), 0) << i;
        EXPECT_TRUE(rig.deathPanel->shownSelf()) << i;  // a new GameOver every frame
    }
    rig.player->HealthFull();
    EXPECT_EQ(rig.health(), 100);
    EXPECT_TRUE(rig.logged(LogLevel::Info, "mesaj ulaştı"));
    // The soldier is still at -20, so the refill lasts only until the next update; the grace after
    // a continue does not cover the fall.
    rig.frames(1);
    EXPECT_EQ(rig.health(), 0);
}

TEST(PlayerHealth, AContinueGivesTwoSecondsOfGraceShownByBlinking) {
    LevelRig rig;
    Object& figure = rig.world.createObject("Body", rig.playerObject);
    Object& lava = rig.tagged("Lava", "lav");
    rig.start();
    rig.frames(1);
    rig.stats->setCurHealth(0);
    // No frame runs between the zero and the refill, so the update never sees the soldier dead.
    rig.player->HealthFull();  // what both continues call
    bool blinked = false;
    // 115 frames of 1/60 s are about 1.92 s. A single blow of 150 getting through would empty the
    // 100 points.
    for (int i = 0; i < 115; ++i) {  // just under 2 s in the lava, shot and bombed
        rig.player->onTriggerStay(lava);
        rig.player->DamagePlayer(150);
        rig.frames(1);
        blinked = blinked || !figure.shownSelf();
    }
    EXPECT_EQ(rig.health(), 100);
    EXPECT_TRUE(blinked);
    rig.player->DamagePlayer(-50);  // healing is not held back
    // 125 frames in all, about 2.08 s, which is past the grace; the lava below then takes its
    // usual 3.
    rig.frames(10);
    EXPECT_TRUE(figure.shownSelf());  // shown for good once the grace is over
    rig.player->onTriggerStay(lava);
    EXPECT_EQ(rig.health(), 97);
}

TEST(PlayerHealth, NothingHurtsOnceTheLevelIsWon) {
    LevelRig rig;
    Object& lava = rig.tagged("Lava", "lav");
    rig.start();
    rig.frames(1);
    // At 5 health a single bullet would kill, so any damage let through after the flag would show.
    rig.stats->setCurHealth(5);
    rig.player->onTriggerEnter(rig.tagged("Flag", "Finish"));
    for (int i = 0; i < 10; ++i) {  // the squad left standing still fires, the soldier stands in lava
        rig.player->onTriggerEnter(rig.tagged("Shot " + std::to_string(i), "ebullet"));
        rig.player->onTriggerStay(lava);
        rig.frames(1);
    }
    EXPECT_EQ(rig.health(), 5);
    EXPECT_FALSE(rig.deathPanel->shownSelf());
}

// The maximum is read from the store again on each refill: level 1 gave 150 at the start, and
// level 3 written later gives 250.
TEST(PlayerHealth, HealthFullFollowsTheStoredLevelAgain) {
    LevelRig rig("b3", 1);
    rig.start();
    rig.stats->setCurHealth(10);
    rig.world.store().write("health", 3);
    rig.player->HealthFull();
    EXPECT_EQ(rig.stats->maxHealth, 250);
    EXPECT_EQ(rig.health(), 250);
    EXPECT_FLOAT_EQ(rig.bar(), 1);
}

// The number in the scene name is the level won, and the stored value only ever rises: b7 turns 5
// into 7 but leaves 9. Sandbox carries no number, so the store keeps 4 although the win panel
// still opens. Only b20 opens the end-game panel in its place.
TEST(PlayerHealth, FinishingALevelRaisesTheHighestWonLevelOnly) {
    const struct {
        const char* scene;
        std::int32_t stored, expected;
        bool endGame;
    } cases[] = {{"b7", 5, 7, false},  {"b7", 9, 9, false}, {"b7", 7, 7, false},
                 {"b20", 3, 20, true}, {"b1", 0, 1, false}, {"Sandbox", 4, 4, false}};
    for (auto c : cases) {
        LevelRig rig(c.scene);
        rig.world.store().write("bwin", c.stored);
        rig.start();
        rig.frames(1);
        rig.player->onTriggerEnter(rig.tagged("Flag", "Finish"));
        EXPECT_EQ(rig.world.store().read("bwin"), c.expected) << c.scene << " after " << c.stored;
        EXPECT_EQ(rig.endGame->shownSelf(), c.endGame) << c.scene;
        EXPECT_EQ(rig.winPanel->shownSelf(), !c.endGame) << c.scene;
        // No frame has run since the contact, so a win asks for its advert at once, unlike a
        // death.
        EXPECT_EQ(rig.ads.interstitialShows, 1) << c.scene;
    }
}

TEST(PlayerHealth, AnimMarkerEndsTheScriptedOpening) {
    LevelRig rig;
    Object& controllerObject = rig.tagged("Opening", "AnimationController");
    auto& controller = controllerObject.add<AnimationController>();
    Object& panel = rig.world.createObject("Intikam");
    panel.setShown(false);
    controller.intikamPanel = &panel;
    Object& marker = rig.tagged("Marker", "anim");
    rig.start();
    rig.frames(1, 0.125f);

    rig.player->onCollisionEnter(marker);
    EXPECT_TRUE(panel.shownSelf());
    rig.frames(1, 0.125f);
    EXPECT_EQ(rig.world.findByName("Marker"), nullptr);
    EXPECT_NE(rig.world.findByName("Opening"), nullptr);
    // Together with the frame above this makes 4 * 0.125 = 0.5 s. The marker goes first and the
    // opening later.
    rig.frames(3, 0.125f);  // 0.5 s after the touch
    EXPECT_EQ(rig.world.findByName("Opening"), nullptr);
    // The panel is an object of its own, not a child of the opening, so it outlives it.
    EXPECT_NE(rig.world.findByName("Intikam"), nullptr);
}

}  // namespace
}  // namespace sidearm
