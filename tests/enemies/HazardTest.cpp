// The laser's on/off cycle and the land mine's detonation.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/Lazer.hpp"
#include "enemies/Mayin.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"
#include "host/ParticleEffect.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// 0.02 has no exact binary form, so sums of frame times can fall just short of a limit; the frame
// counts below therefore allow one frame either way.
constexpr float kFrame = 0.02f;

struct LaserRig {
    World w{sidearm::test::gameConfig()};
    BoxCollider* area;
    ParticleEffect* beam;
    Lazer* laser;
    LaserRig() {
        w.startEmptyScene("t");
        Object& o = w.createObject("Laser");
        o.setTag("lazer");
        o.add<Body>().type = BodyType::Static;
        area = &o.add<BoxCollider>();
        area->trigger = true;
        beam = &o.add<ParticleEffect>();
        beam->loop = true;
        laser = &o.add<Lazer>();
        laser->ps = beam;
        w.runPendingCreation();
    }
    /// The area's state after each of n frames.
    std::vector<bool> run(int n) {
        // Each entry is read after its frame, so entry 0 already holds the effect of the laser's
        // first update.
        std::vector<bool> on;
        for (int i = 0; i < n; ++i) {
            w.frame(kFrame);
            on.push_back(area->enabled());
        }
        return on;
    }
};

/// Lengths of the runs of equal values, starting with the first value's run.
std::vector<int> runs(const std::vector<bool>& v) {
    std::vector<int> r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A change opens a new count at 0 and the next line raises it, so off, off, on, on, on,
        // off gives 2, 3, 1. The test for i == 0 comes first and keeps v[i - 1] in range; an empty
        // input gives an empty result.
        if (i == 0 || v[i] != v[i - 1]) r.push_back(0);
        ++r.back();
    }
    return r;
}

// The 400 frames are 8 s. The area comes on near frames 100, 231 and 362, and the next time would
// be about 493, so the count of three starts is not close to either end of the run.
TEST(Lazer, OffForTimerThenOnForSixTenthsOverAndOver) {
    LaserRig rig;
    const auto on = rig.run(400);
    ASSERT_FALSE(on[0]);  // off from the first update on
    const auto r = runs(on);
    ASSERT_GE(r.size(), 4u);
    // Off 2 s (100 frames), on 0.6 s (30), off a frame plus 2 s (101), on 0.6 s; one frame of slack
    // each for the sum of frame times.
    EXPECT_NEAR(r[0], 100, 1);
    EXPECT_NEAR(r[1], 30, 1);
    EXPECT_NEAR(r[2], 101, 1);
    EXPECT_NEAR(r[3], 30, 1);
    EXPECT_EQ(rig.beam->plays(), 3);  // started at each switch-on: ~2 s, ~4.6 s, ~7.2 s
}

TEST(Lazer, TheBeamLeadsAndTheAreaFollowsAtTheNextUpdate) {
    LaserRig rig;
    rig.laser->timer = 0.5f;
    rig.w.frame(kFrame);  // the first update switches the area off
    // Without this flag the test would also pass if beam and area came on in the same frame,
    // because the check inside the loop would then never run.
    bool sawLead = false;
    for (int i = 0; i < 200 && !rig.area->enabled(); ++i) {
        rig.w.frame(kFrame);
        if (rig.beam->isPlaying() && !rig.area->enabled()) {
            sawLead = true;
            rig.w.frame(kFrame);
            EXPECT_TRUE(rig.area->enabled());
        }
    }
    EXPECT_TRUE(sawLead);
    while (rig.area->enabled()) rig.w.frame(kFrame);
    EXPECT_FALSE(rig.beam->isPlaying());  // stopped with the area
}

// 50 frames use up 1 s of the 2 s off phase, and the 500 paused ones must use none. The last run
// is 60 frames long so that it reaches past the switch-on: a first run of 50 is then a real change
// and not the end of the data.
TEST(Lazer, PauseHoldsTheCycle) {
    LaserRig rig;
    rig.run(50);
    rig.w.setTimeScale(0);
    rig.run(500);
    rig.w.setTimeScale(1);
    const auto r = runs(rig.run(60));
    EXPECT_NEAR(r[0], 50, 1);  // the remaining second of the first off phase
}

struct MineRig {
    World w{sidearm::test::gameConfig()};
    Object* mine;
    Object* blast;
    CircleCollider* circle;
    // The mine starts inert, with its blast circle disabled and the explosion object hidden. The
    // explosion has playOnStart set, so showing the object is what lets the effect play. Here the
    // circle sits on the mine itself, whereas in the template it belongs to the Explosion child.
    MineRig() {
        w.startEmptyScene("t");
        mine = &w.createObject("Mine");
        mine->setTag("mayin");
        mine->add<Body>().type = BodyType::Static;
        mine->add<BoxCollider>().size = {0.6f, 0.3f};
        circle = &mine->add<CircleCollider>();
        circle->trigger = true;
        circle->radius = 2;
        circle->setEnabled(false);
        blast = &w.createObject("Explosion", mine);
        blast->add<ParticleEffect>().playOnStart = true;
        blast->setShown(false);
        auto& m = mine->add<Mayin>();
        m.ps = blast;
        m.cl = circle;
        w.runPendingCreation();
    }
    // Calls the handler directly, so the other object needs neither a body nor a collider and only
    // its tag matters.
    void collide(const char* tag) {
        Object& o = w.createObject(tag);
        o.setTag(tag);
        mine->get<Mayin>()->onCollisionEnter(o);
    }
};

// The tag match is case-sensitive: "enemy" does nothing. The 100 frames are 2 s, twice the removal
// delay, so a removal started by one of these tags would have happened by then.
TEST(Mayin, OnlyAnEnemySetsItOff) {
    MineRig rig;
    for (const char* tag : {"Player", "Ground", "enemy", "bullet"}) rig.collide(tag);
    for (int i = 0; i < 100; ++i) rig.w.frame(kFrame);
    EXPECT_FALSE(rig.circle->enabled());
    EXPECT_FALSE(rig.blast->shownSelf());
    EXPECT_NE(rig.w.findByName("Mine"), nullptr);
}

TEST(Mayin, RemovedOneSecondAfterTheFirstEnemyEvenWhenHitAgain) {
    MineRig rig;
    Ref<Object> mine(rig.mine);
    rig.w.frame(kFrame);
    rig.collide("Enemy");
    EXPECT_TRUE(rig.circle->enabled());
    EXPECT_TRUE(rig.blast->shownSelf());

    for (int i = 0; i < 25; ++i) rig.w.frame(kFrame);
    rig.circle->setEnabled(false);  // as an enemy does when the blast hits it
    rig.collide("Enemy");           // a second enemy opens it again...
    EXPECT_TRUE(rig.circle->enabled());
    // Continues the count from the first hit. Removal falls near frame 50, which is 1 s; if the
    // second enemy restarted the wait, it would fall near 75.
    int frames = 25;
    while (mine && frames < 200) {
        rig.w.frame(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames, 50, 1);  // ...but does not put the removal off
}

TEST(Mayin, PauseHoldsTheRemoval) {
    MineRig rig;
    Ref<Object> mine(rig.mine);
    rig.collide("Enemy");
    rig.w.setTimeScale(0);
    for (int i = 0; i < 200; ++i) rig.w.frame(kFrame);
    EXPECT_TRUE(mine);
    rig.w.setTimeScale(1);
    for (int i = 0; i < 52; ++i) rig.w.frame(kFrame);
    EXPECT_FALSE(mine);
}

TEST(Mayin, AnEnemyWalkingIntoTheMineDetonatesIt) {
    MineRig rig;
    Object& enemy = rig.w.createObject("Soldier");
    enemy.setTag("Enemy");
    enemy.transform().setPosition({-3, 0, 0});
    auto& body = enemy.add<Body>();
    body.gravityScale = 0;
    enemy.add<BoxCollider>().size = {0.8f, 1.6f};
    rig.w.runPendingCreation();
    body.setVelocity({6, 0});
    for (int i = 0; i < 60 && !rig.circle->enabled(); ++i) rig.w.frame(kFrame);
    EXPECT_TRUE(rig.circle->enabled());
    EXPECT_TRUE(rig.blast->shown());
}

TEST(Mayin, TheTemplatesBlastOpensWhenAnEnemyRunsIntoIt) {
    World w{sidearm::test::gameConfig()};
    w.startEmptyScene("t");
    w.physicsWorld().setGravity({0, -30});
    Object& ground = w.createObject("Ground");
    ground.setTag("Ground");
    ground.transform().setPosition({0, -1, 0});
    ground.add<Body>().type = BodyType::Static;
    ground.add<BoxCollider>().size = {30, 1};
    Object& enemy = w.createObject("Soldier");
    enemy.setTag("Enemy");
    enemy.transform().setPosition({-4, 0.4f, 0});
    auto& body = enemy.add<Body>();
    enemy.add<BoxCollider>().size = {0.8f, 1.6f};
    w.runPendingCreation();

    Object* mine = w.spawn(TemplateRef{"Mayin"}, {0, 1, 0}, Quat::identity());
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->hasTag("mayin"));
    Object* blast = mine->findChild("Explosion");
    ASSERT_NE(blast, nullptr);
    // The ground's top is at -0.5, so even a fall of 1.5 units under gravity 30 takes only about
    // 0.32 s of these 0.6 s.
    for (int i = 0; i < 30; ++i) w.frame(kFrame);  // the mine drops to the ground and lies inert
    EXPECT_FALSE(blast->shown());

    Ref<Object> ref(mine);
    int frames = 0;
    while (!blast->shown() && frames < 100) {
        // Renewed every frame so that contact with the ground cannot slow the run; the vertical
        // part is passed through to leave falling to gravity.
        body.setVelocity({5, body.velocity().y});
        w.frame(kFrame);
        ++frames;
    }
    ASSERT_TRUE(blast->shown());
    EXPECT_TRUE(blast->get<CircleCollider>()->enabled());
    w.frame(kFrame);  // the explosion's first frame
    EXPECT_EQ(blast->get<ParticleEffect>()->plays(), 1);
    // With the frame above this makes 52 frames, or 1.04 s, just past the one-second removal. The
    // blast pointer must not be used after this, since it belongs to the mine.
    for (int i = 0; i < 51; ++i) w.frame(kFrame);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace sidearm
