// The war plane and its bombs: the altitude it makes for, the bombing cadence, hits, the dying
// phase and its pay, the bomb's damage and lifetime, and bad settings.
#include <gtest/gtest.h>

#include "enemies/WarPlane.hpp"
#include "enemies/WarPlaneBomb.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Image.hpp"
#include "host/ParticleEffect.hpp"
#include "player/LevelRig.hpp"

namespace sidearm {
namespace {

using testing::LevelRig;

// A plane at (10, 30) with a player it can notice up to 60 units away and shoot at up to 50. Tests
// set a range to 0 to switch off flying or shooting and look at one behaviour alone. An enemyint
// of 5 pays 50 coins.
struct PlaneRig : LevelRig {
    Object* planeObject = nullptr;
    WarPlane* plane = nullptr;
    ParticleEffect* flash = nullptr;
    UIRect* bar = nullptr;
    BoxCollider* sensor = nullptr;

    PlaneRig() {
        planeObject = &world.createObject("Plane");
        planeObject->transform().setPosition({10, 30, 0});
        sensor = &planeObject->add<BoxCollider>();
        sensor->trigger = true;
        Object& hb = world.createObject("HealthBar", planeObject);
        bar = &hb.add<UIRect>();
        flash = &world.createObject("Muzzle", planeObject).add<ParticleEffect>();
        plane = &planeObject->add<WarPlane>();
        plane->hlt = &hb.add<Image>();
        plane->health = 200;
        plane->ebullet = {"EBullet"};
        plane->bomb = {"Bomb"};
        plane->maxdistance = 5;
        plane->attackdistance = 50;
        plane->walkdistance = 60;
        plane->speed = 10;
        plane->muzzle = flash;
        plane->enemyint = 5;
    }
    Vec3 at() const { return planeObject->transform().position(); }
    // Counts the bombs that exist now, by their component, so one that has been removed no longer
    // counts.
    int bombs() const {
        int n = 0;
        world.forEachObject([&](Object& o) { n += o.get<WarPlaneBomb>() != nullptr; });
        return n;
    }
    int coinsPaid() { return world.store().read("cointp"); }
};

// The target is the player's x at height kAltitude; the player's own y of -1 is not added. The
// first step is 10 x 0.1 = 1 unit along the diagonal, up and to the left. The exact comparison
// after 41 steps shows that the last step is cut to the target instead of swinging around it.
TEST(WarPlane, MakesForTheFixedAltitudeAboveThePlayerAndHoversThere) {
    PlaneRig rig;
    rig.playerObject->transform().setPosition({0, -1, 0});
    rig.start();
    rig.frames(1, 0.1f);
    const Vec3 first = rig.at();
    EXPECT_NEAR((first.xy() - Vec2{10, 30}).length(), 1, 1e-4f);  // one step of speed x frame time
    EXPECT_LT(first.x, 10);
    EXPECT_GT(first.y, 30);
    rig.frames(40, 0.1f);
    EXPECT_EQ(rig.at(), (Vec3{0, WarPlane::kAltitude, 0}));

    rig.playerObject->transform().setPosition({300, -1, 0});  // beyond notice: it stays
    rig.frames(5, 0.1f);
    EXPECT_EQ(rig.at(), (Vec3{0, WarPlane::kAltitude, 0}));
}

// A distance equal to maxdistance already counts as close enough.
TEST(WarPlane, StandsWhileThePlayerIsWithinTheStoppingDistance) {
    PlaneRig rig;
    rig.playerObject->transform().setPosition({10, 25, 0});  // exactly 5 away
    rig.start();
    rig.frames(10, 0.1f);
    EXPECT_EQ(rig.at(), (Vec3{10, 30, 0}));
}

// Both ranges are 0, so the plane neither flies nor shoots, yet the bombs still fall: their
// cadence does not depend on distance. Frames of 0.25 s are exact in binary, so 1.25 s and 1.5 s
// fall cleanly on either side of the first drop.
TEST(WarPlane, BombsEveryOneAndAHalfSecondsFromItsFirstFrameWhereverThePlayerIs) {
    PlaneRig rig;
    rig.plane->walkdistance = 0;
    rig.plane->attackdistance = 0;
    rig.playerObject->transform().setPosition({500, 0, 0});
    rig.start();
    rig.frames(1, 0.25f);  // the first frame starts the wait
    rig.frames(5, 0.25f);  // 1.25 s
    EXPECT_EQ(rig.bombs(), 0);
    rig.frames(1, 0.25f);  // 1.5 s
    ASSERT_EQ(rig.bombs(), 1);
    Object* bomb = nullptr;
    rig.world.forEachObject([&](Object& o) {
        if (o.get<WarPlaneBomb>()) bomb = &o;
    });
    EXPECT_EQ(bomb->transform().position().x, 10);
    rig.frames(6, 0.25f);  // 3 s
    EXPECT_EQ(rig.bombs(), 2);

    rig.world.setTimeScale(0);
    rig.frames(100, 0.25f);
    EXPECT_EQ(rig.bombs(), 2);
    EXPECT_EQ(rig.at(), (Vec3{10, 30, 0}));
}

// The hit takes 20 from a health of 10 and stops at 0. Three short frames then pass with the plane
// dying, followed by one long frame that ends their waits together, and the total must still be a
// single 50.
TEST(WarPlane, AKillPaysOnceAndTheDyingPlaneFliesAndBombsOn) {
    PlaneRig rig;
    rig.playerObject->transform().setPosition({0, 0, 0});
    rig.start();
    Ref<Object> plane(rig.planeObject);
    rig.plane->health = 10;
    Object& shot = rig.tagged("Shot", "bullet");
    rig.plane->onTriggerEnter(shot);
    EXPECT_EQ(rig.plane->health, 0);  // not -10
    rig.frames(3, 0.02f);
    EXPECT_TRUE(rig.plane->edeath);
    EXPECT_TRUE(rig.sensor->enabled());  // keeps its colliders
    const int plays = rig.flash->plays();
    const Vec3 at = rig.at();
    // 0.9 s is longer than the shot cadence but too short to end the dying phase, so the plane
    // still exists and its position may be read, while unchanged plays show that it no longer
    // fires.
    rig.frames(1, 0.9f);
    EXPECT_NE(rig.at(), at);
    EXPECT_EQ(rig.flash->plays(), plays);  // no more shots
    rig.frames(1, 1.5f);                   // one long frame ends every wait
    EXPECT_FALSE(plane);
    EXPECT_EQ(rig.coinsPaid(), 50);
    rig.frames(3);
    EXPECT_EQ(rig.coinsPaid(), 50);
}

// The bar is a fortieth of the health, 200 / 40 = 5, where the soldier's is a quarter. With
// walkdistance 0 the plane keeps its place 30 units above the player, inside the firing range of
// 50.
TEST(WarPlane, HealthBarAndShotsFollowTheSettings) {
    PlaneRig rig;
    rig.plane->walkdistance = 0;
    rig.playerObject->transform().setPosition({10, 0, 0});
    rig.start();
    rig.frames(1, 0.5f);
    EXPECT_EQ(rig.bar->size, (Vec2{5, 100}));
    EXPECT_EQ(rig.flash->plays(), 1);
    auto shots = rig.world.findAllByTag("ebullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->get<Body>()->velocity().x, 150, 1e-3f);  // unturned, bulletway false: +x

    // The shot's direction follows the plane's own rotation: the same local +x becomes the world's
    // -x after the half turn.
    rig.planeObject->transform().setLocalEuler({0, 180, 0});
    rig.frames(1, 0.5f);
    shots = rig.world.findAllByTag("ebullet");
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots.back()->get<Body>()->velocity().x, -150, 1e-3f);
}

TEST(WarPlane, WithoutHealthBarTemplatesOrPlayerItGoesOnWithoutCrashing) {
    PlaneRig rig;
    rig.plane->hlt = nullptr;
    rig.plane->bomb = {};
    rig.plane->ebullet = {};
    rig.playerObject->setTag("Untagged");
    rig.start();
    // 200 frames are about 3.3 s, long enough for two bombs to fall due, so the missing template
    // is really met. With no tagged player there is nothing to fly to, and the plane stays in
    // place.
    rig.frames(200);
    EXPECT_TRUE(rig.logged(LogLevel::Error, "Plane: WarPlane has no health bar image (hlt) set"));
    EXPECT_TRUE(rig.logged(LogLevel::Error, "Plane: no bomb template (bomb) set; no bombs"));
    EXPECT_EQ(rig.at(), (Vec3{10, 30, 0}));
}

/// A bomb of the game's template, hanging where it was spawned.
struct BombRig : LevelRig {
    Object* bomb = nullptr;
    Object* blast = nullptr;
    // The sound is added before start() and one frame runs before the spawn, because sounds get
    // their channels in the audio manager's first frame and the tests count plays of "Explosion".
    // Gravity is off, so movement comes only from what a test sets.
    BombRig() {
        Sound boom;
        boom.name = "Explosion";
        boom.clip = SoundClip::Explosion;
        world.findByName("AudioManager")->get<AudioManager>()->soundList().push_back(boom);
        start();
        frames(1);  // the audio manager's first frame gives its sounds their channels
        bomb = world.spawn({"Bomb"}, {0, 5, 0}, Quat::identity());
        blast = bomb->get<WarPlaneBomb>()->ps.get();
        bomb->get<Body>()->gravityScale = 0;
    }
};

// The player's health goes from 1000 to 850 to 700, while the sound plays once for both touches.
// The 12 + 20 frames are 0.53 s after the first touch but only 0.33 s after the second, so the
// bomb would still be there if the second touch restarted the wait.
TEST(WarPlaneBomb, EachTouchOfThePlayerDeals150AndTheBombGoesHalfASecondLater) {
    BombRig rig;
    ASSERT_NE(rig.blast, nullptr);
    Ref<Object> bomb(rig.bomb);
    auto* b = rig.bomb->get<WarPlaneBomb>();
    EXPECT_FALSE(rig.blast->shownSelf());
    rig.stats->maxHealth = 1000;
    rig.stats->setCurHealth(1000);
    b->onTriggerEnter(*rig.playerObject);
    EXPECT_EQ(rig.health(), 850);
    EXPECT_TRUE(rig.blast->shownSelf());
    rig.frames(12);  // 0.2 s: a second touch still hurts
    b->onTriggerEnter(*rig.playerObject);
    EXPECT_EQ(rig.health(), 700);
    rig.frames(20);
    EXPECT_FALSE(bomb);  // 0.5 s after the first touch
    EXPECT_EQ(rig.plays("Explosion"), 1);
}

TEST(WarPlaneBomb, AMissBurstsOnTheGroundItMeetsOnceAndItsBlastStillHurts) {
    for (const char* ground : {"Ground", "aparat"}) {
        SCOPED_TRACE(ground);
        BombRig rig;
        Ref<Object> bomb(rig.bomb);
        auto* b = rig.bomb->get<WarPlaneBomb>();
        // Moving at 5 a second, the bomb would sink a full unit in the 0.2 s below, so the 0.05
        // tolerance shows that the burst stops it.
        rig.bomb->get<Body>()->setVelocity({0, -5});
        Object& floor = rig.tagged("Floor", ground);
        b->onTriggerEnter(floor);
        EXPECT_TRUE(rig.blast->shownSelf());
        EXPECT_EQ(rig.plays("Explosion"), 1);
        b->onTriggerEnter(floor);  // the ground again: no second burst
        EXPECT_EQ(rig.plays("Explosion"), 1);
        const Vec3 at = rig.bomb->transform().position();
        rig.frames(12);
        EXPECT_NEAR(rig.bomb->transform().position().y, at.y, 0.05f);  // it stays where it went off
        rig.stats->maxHealth = 1000;
        rig.stats->setCurHealth(1000);
        // The burst is spent for the ground but not for the player: a touch after it still takes
        // 150.
        b->onTriggerEnter(*rig.playerObject);
        EXPECT_EQ(rig.health(), 850);
        rig.frames(20);
        EXPECT_FALSE(bomb);  // half a second after the burst
    }
}

TEST(WarPlaneBomb, OtherTagsLeaveItFalling) {
    BombRig rig;
    rig.bomb->get<WarPlaneBomb>()->onTriggerEnter(rig.tagged("Enemy", "Enemy"));
    EXPECT_FALSE(rig.blast->shownSelf());
    EXPECT_EQ(rig.plays("Explosion"), 0);
}

// The tag alone sets the bomb off; the object has no player component to take the damage, and the
// bomb must manage without one. 31 frames are just over half a second.
TEST(WarPlaneBomb, APlayerTaggedObjectWithoutThePlayerOnlySetsItOff) {
    BombRig rig;
    Ref<Object> bomb(rig.bomb);
    rig.bomb->get<WarPlaneBomb>()->onTriggerEnter(rig.tagged("Decoy", "Player"));
    EXPECT_TRUE(rig.blast->shownSelf());
    rig.frames(31);
    EXPECT_FALSE(bomb);
}

// The lifetime runs from the end of the first frame, so its 0.12 s is not counted, and the 100 s
// under time scale 0 are not either. The bomb is still there after 8 s and gone at 8.25 s.
TEST(WarPlaneBomb, UntouchedItLastsItsLifetimeAndPauseHoldsIt) {
    BombRig rig;
    Ref<Object> bomb(rig.bomb);
    rig.frames(1, 0.12f);  // the first frame starts the lifetime
    rig.world.setTimeScale(0);
    rig.frames(100, 1);
    rig.world.setTimeScale(1);
    rig.frames(8, 1);  // 8 s
    EXPECT_TRUE(bomb);
    rig.frames(1, 0.25f);
    EXPECT_FALSE(bomb);
}

}  // namespace
}  // namespace sidearm
