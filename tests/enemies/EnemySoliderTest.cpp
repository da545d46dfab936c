// The enemy soldier: its distances, facing, fire cadence, hits, dying phase and pay, and bad settings.
#include <gtest/gtest.h>

#include "enemies/EnemySolider.hpp"
#include "enemies/WarPlane.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"
#include "host/Image.hpp"
#include "host/ParticleEffect.hpp"
#include "player/LevelRig.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

/// A level with one soldier at the origin and the player placed by each test.
struct SoldierRig : LevelRig {
    Object* soldierObject = nullptr;
    EnemySolider* soldier = nullptr;
    Animator* anim = nullptr;
    ParticleEffect* flash = nullptr;
    UIRect* bar = nullptr;
    BoxCollider* solid = nullptr;
    BoxCollider* sensor = nullptr;

    // By default the player stands 20 units away, beyond walkdistance 10 and attackdistance 6, so
    // a soldier whose player is not moved neither walks nor fires. An enemyint of 3 pays 30 coins
    // in the kill tests, ten for each unit.
    SoldierRig() {
        playerObject->transform().setPosition({20, 0, 0});
        soldierObject = &tagged("Enemy", "Enemy");
        soldierObject->transform().setLocalEuler({0, 180, 0});
        anim = &soldierObject->add<Animator>();
        solid = &soldierObject->add<BoxCollider>();
        sensor = &soldierObject->add<BoxCollider>();
        sensor->trigger = true;
        Object& hb = world.createObject("HealthBar", soldierObject);
        bar = &hb.add<UIRect>();
        Object& mz = world.createObject("Muzzle", soldierObject);
        flash = &mz.add<ParticleEffect>();
        soldier = &soldierObject->add<EnemySolider>();
        soldier->hlt = &hb.add<Image>();
        soldier->health = 100;
        soldier->ebullet = {"EBullet"};
        soldier->maxdistance = 3;
        soldier->attackdistance = 6;
        soldier->walkdistance = 10;
        soldier->speed = 1;
        soldier->muzzle = flash;
        soldier->enemyint = 3;
    }
    void placePlayer(Vec3 p) { playerObject->transform().setPosition(p); }
    Vec3 at() const { return soldierObject->transform().position(); }
    // Reads the stored total, so a second payment for the same kill would show up as 60.
    int coinsPaid() { return world.store().read("cointp"); }
};

// Both limits exclude equality: at exactly 10 the soldier ignores the player, and at exactly 3 it
// stands. Being out of the notice range clears walk, whereas standing within the stopping distance
// leaves the flag as it was. The last case is 2.9 on x-y but sqrt(8.41 + 1) = 3.07 in 3D, so the
// soldier still moves.
TEST(EnemySolider, DistancesAtAndAcrossTheThresholds) {
    struct Case {
        const char* what;
        Vec3 player;
        bool walkBefore;
        bool moves;
        bool walkAfter;
    };
    // walkdistance 10 (x-y), maxdistance 3 (x, y and z), speed 1 unit a second.
    for (Case c :
         {Case{"at the notice range", {10, 0, 0}, true, false, false},
          Case{"beyond the notice range", {-12, 0, 0}, true, false, false}, Case{"inside it", {7, 0, 0}, false, true, true},
          Case{"at the stopping distance", {3, 0, 0}, true, false, true},
          Case{"inside the stopping distance, not walking", {2, 0, 0}, false, false, false},
          Case{"within 3 on x-y but farther in 3D", {2.9f, 0, 1}, false, true, true}}) {
        SCOPED_TRACE(c.what);
        SoldierRig rig;
        rig.placePlayer(c.player);
        rig.start();
        // Set just before the only frame, so the flag read below is either this value left alone
        // or one that the frame wrote.
        rig.anim->setBool("walk", c.walkBefore);
        rig.frames(1, 0.5f);
        EXPECT_EQ(rig.at().x != 0, c.moves);
        if (c.moves) {
            EXPECT_NEAR(rig.at().x, 0.5f, 1e-5f);  // half a unit toward the player
            EXPECT_EQ(rig.at().z, 0);
        }
        EXPECT_EQ(rig.anim->getBool("walk"), c.walkAfter);
    }
}

// With maxdistance 0 nothing halts the soldier early, so the exact comparison shows that a step
// longer than the way left is cut to it. Uncut, it would overshoot by about 7.8 units.
TEST(EnemySolider, WalksOntoThePlayersPointAndNoFurther) {
    SoldierRig rig;
    rig.soldier->maxdistance = 0;
    rig.soldier->speed = 100;
    rig.placePlayer({1, 2, 0});
    rig.start();
    rig.frames(1, 0.1f);  // a 10-unit step covers the 2.24 left: it lands on the player's x and y
    EXPECT_EQ(rig.at(), (Vec3{1, 2, 0}));
}

TEST(EnemySolider, FacesThePlayerAndKeepsItsFacingWhenLevelWithIt) {
    SoldierRig rig;
    rig.soldierObject->transform().setLocalScale({1, 1.5f, 1});
    rig.placePlayer({0, 20, 0});  // exactly above: nothing changes
    rig.start();
    rig.frames(1);
    EXPECT_EQ(rig.soldierObject->transform().localScale(), (Vec3{1, 1.5f, 1}));
    EXPECT_FALSE(rig.soldier->bulletway);

    rig.placePlayer({30, 0, 0});
    rig.frames(1);
    EXPECT_EQ(rig.soldierObject->transform().localScale(), (Vec3{-2.1f, 1.5f, 1}));
    EXPECT_TRUE(rig.soldier->bulletway);
    rig.placePlayer({0, 20, 0});
    rig.frames(1);
    EXPECT_TRUE(rig.soldier->bulletway);

    rig.placePlayer({-30, 0, 0});
    rig.frames(1);
    EXPECT_EQ(rig.soldierObject->transform().localScale(), (Vec3{2.1f, 1.5f, 1}));
    EXPECT_FALSE(rig.soldier->bulletway);
}

// 0.125 is exact in binary, so four frames make exactly 0.5 and the timer needs no tolerance. The
// shoot flag comes on with the shot, not on entering the range: it is still false after 0.375 s.
TEST(EnemySolider, FirstShotOnceHalfASecondGathersInRangeThenAtTheCadence) {
    SoldierRig rig;
    rig.soldier->walkdistance = 0;  // stands still
    rig.placePlayer({5, 0, 0});     // in range (6)
    rig.start();
    rig.frames(3, 0.125f);
    EXPECT_EQ(rig.flash->plays(), 0);
    EXPECT_FALSE(rig.anim->getBool("shoot"));
    rig.frames(1, 0.125f);  // 0.5 exactly
    EXPECT_EQ(rig.flash->plays(), 1);
    EXPECT_TRUE(rig.anim->getBool("shoot"));
    EXPECT_EQ(rig.soldier->timer, 0);

    // The shot flies at the player on the right: turned 180 about y, the local -x is the world's +x.
    auto shots = rig.world.findAllByTag("ebullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->get<Body>()->velocity().x, 150, 1e-3f);
    EXPECT_NEAR(shots[0]->get<Body>()->velocity().y, 0, 1e-3f);

    rig.frames(2, 0.125f);
    rig.placePlayer({6, 0, 0});  // exactly at the firing range: out of it
    rig.frames(1, 0.125f);
    EXPECT_FALSE(rig.anim->getBool("shoot"));
    EXPECT_EQ(rig.soldier->timer, 0.25f);  // the partial wait is kept
    rig.placePlayer({-5, 0, 0});           // back in range, on the left
    // The kept 0.25 plus two frames of 0.125 reaches 0.5 again. Had the wait restarted, no second
    // shot would be due yet.
    rig.frames(2, 0.125f);
    EXPECT_EQ(rig.flash->plays(), 2);
    shots = rig.world.findAllByTag("ebullet");
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots.back()->get<Body>()->velocity().x, -150, 1e-3f);
}

TEST(EnemySolider, HitsFromBulletsAreClampedAndFromMinesAreNot) {
    struct Case {
        const char* tag;
        float before;
        float after;
    };
    // A bullet takes 20 and the result is held to 0..500, so 15 gives 0 and 1000 gives 980, cut to
    // 500. A mine takes 100 with no limits, so 50 gives -50 and 1000 gives 900.
    for (Case c : {Case{"bullet", 15, 0}, Case{"bullet", 1000, 500}, Case{"bullet", 100, 80}, Case{"mayin", 50, -50},
                   Case{"mayin", 1000, 900}, Case{"ebullet", 100, 100}, Case{"Player", 100, 100}}) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.before));
        SoldierRig rig;
        rig.start();
        rig.soldier->health = c.before;
        Object& other = rig.tagged("Other", c.tag);
        auto& blast = other.add<CircleCollider>();
        Ref<Object> ref(&other);
        rig.soldier->onTriggerEnter(other);
        EXPECT_EQ(rig.soldier->health, c.after);
        EXPECT_EQ(blast.enabled(), std::string(c.tag) != "mayin");  // the blast hits one enemy
        rig.frames(1);
        EXPECT_EQ(static_cast<bool>(ref), std::string(c.tag) != "bullet");  // the bullet is spent
    }
}

// The width is a quarter of the health: 100 / 4 = 25 and -40 / 4 = -10. The bar is still updated
// in the frame that finds the health below zero.
TEST(EnemySolider, HealthBarWidthFollowsHealthUnclamped) {
    SoldierRig rig;
    rig.start();
    rig.frames(1);
    EXPECT_EQ(rig.bar->size, (Vec2{25, 100}));
    rig.soldier->health = -40;
    rig.frames(1);
    EXPECT_EQ(rig.bar->size, (Vec2{-10, 100}));
}

// At 1/60 s a frame, the first pay check comes after 41 frames (0.68 s) and the second after 66
// (1.1 s), on either side of the one-second wait, so the coins come with the removal and not with
// the death. The player stays inside the firing range for longer than the 0.5 s cadence, so zero
// plays means that dying stops the fire.
TEST(EnemySolider, DiesInASecondStillTurningAndWalkingButNotFiring) {
    SoldierRig rig;
    rig.placePlayer({5, 0, 0});
    rig.start();
    Ref<Object> soldier(rig.soldierObject);
    rig.soldier->health = 0;
    rig.frames(1);
    EXPECT_TRUE(rig.soldier->edeath);
    EXPECT_TRUE(rig.anim->getBool("death"));
    EXPECT_FALSE(rig.solid->enabled());
    EXPECT_FALSE(rig.sensor->enabled());
    const float x = rig.at().x;
    rig.frames(40);
    EXPECT_GT(rig.at().x, x);          // still walks
    EXPECT_EQ(rig.flash->plays(), 0);  // but never fires
    EXPECT_EQ(rig.coinsPaid(), 0);
    rig.frames(25);
    EXPECT_FALSE(soldier);
    EXPECT_EQ(rig.coinsPaid(), 30);
}

TEST(EnemySolider, AKillPaysOnceEvenWhenALongFrameEndsEveryWait) {
    // Dying over three short frames, then a frame that covers all their one-second waits at once.
    SoldierRig rig;
    rig.start();
    Ref<Object> soldier(rig.soldierObject);
    rig.soldier->health = -20;
    rig.frames(3, 0.02f);
    rig.frames(1, 1.5f);
    EXPECT_FALSE(soldier);
    EXPECT_EQ(rig.coinsPaid(), 30);
    // Gives a late second payment the chance to show.
    rig.frames(5);
    EXPECT_EQ(rig.coinsPaid(), 30);
}

// One frame runs before the pause so that position and timer have left their starting values. The
// health runs out while time stands still, so the dying second passes only after the scale returns
// to 1, within 70 frames (1.17 s).
TEST(EnemySolider, TimeScaleZeroFreezesWalkingFiringAndDying) {
    SoldierRig rig;
    rig.placePlayer({5, 0, 0});
    rig.start();
    rig.frames(1);
    rig.world.setTimeScale(0);
    const Vec3 at = rig.at();
    const float timer = rig.soldier->timer;
    rig.soldier->health = 0;
    rig.frames(200);
    EXPECT_EQ(rig.at(), at);
    EXPECT_EQ(rig.soldier->timer, timer);
    EXPECT_NE(rig.world.findByName("Enemy"), nullptr);
    EXPECT_EQ(rig.coinsPaid(), 0);
    rig.world.setTimeScale(1);
    rig.frames(70);
    EXPECT_EQ(rig.world.findByName("Enemy"), nullptr);
    EXPECT_EQ(rig.coinsPaid(), 30);
}

TEST(EnemySolider, BadSettingsAreReportedAndNeverCrash) {
    {
        SCOPED_TRACE("no health bar, no bullet template");
        SoldierRig rig;
        rig.soldier->hlt = nullptr;
        rig.soldier->ebullet = {};
        rig.placePlayer({5, 0, 0});
        rig.start();
        // 120 frames are 2 s, enough for several tries at the half-second cadence, so a message
        // logged at each try would be counted more than once.
        rig.frames(120);
        EXPECT_TRUE(rig.logged(LogLevel::Error, "Enemy: EnemySolider has no health bar image (hlt) set"));
        EXPECT_TRUE(rig.logged(LogLevel::Error, "Enemy: no enemy bullet template (ebullet) set; no shot"));
        const auto lines = std::count_if(rig.lines.begin(), rig.lines.end(),
                                         [](auto& l) { return l.second.find("ebullet") != std::string::npos; });
        EXPECT_EQ(lines, 1);       // once, not at every try
        EXPECT_GT(rig.at().x, 0);  // it still walks and keeps its cadence
        EXPECT_GT(rig.flash->plays(), 1);
    }
    {
        SCOPED_TRACE("no game master, no player");
        SoldierRig rig;
        // Renamed and untagged before start(), so a lookup by name or tag finds neither of them
        // from the soldier's first frame on.
        rig.gmObject->setName("Elsewhere");
        rig.playerObject->setTag("Untagged");
        rig.start();
        Ref<Object> soldier(rig.soldierObject);
        rig.soldier->health = 0;
        rig.frames(70);
        EXPECT_FALSE(soldier);  // removed all the same, without pay
        EXPECT_EQ(rig.coinsPaid(), 0);
    }
}

}  // namespace
}  // namespace sidearm
