// Contacts with bodies that have fallen asleep: a collider switched on, built or shown where a body
// rests reports it, as the laser and the mine's blast need.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "enemies/Mayin.hpp"
#include "host/ParticleEffect.hpp"
#include "physics/PhysicsScene.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kSettle = 150;  // 3 s: landed and long asleep (Box2D sleeps a body after 0.5 s at rest)

TEST(RestingContacts, ATriggerAppearingAroundASleepingBodyReportsIt) {
    struct Case {
        const char* how;
        std::function<void(Object&area, Collider&c)> before, appear;
    };
    const Case cases[] = {
        {"switched on", [](Object&, Collider& c) { c.setEnabled(false); }, [](Object&, Collider& c) { c.setEnabled(true); }},
        {"shown", [](Object& o, Collider&) { o.setShown(false); }, [](Object& o, Collider&) { o.setShown(true); }},
        {"body switched on", [](Object& o, Collider&) { o.get<Body>()->setEnabled(false); },
         [](Object& o, Collider&) { o.get<Body>()->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        PhysicsScene::box(s.object("Ground", 0, 0, "static"), 20, 1);
        Object& crate = s.object("Crate", 0, 1.2f);
        PhysicsScene::box(crate, 1, 1);
        auto& crateRec = PhysicsScene::recorder(crate);
        Object& area = s.object("Area", 0, 1, "static");
        auto& trigger = PhysicsScene::box(area, 3, 3, true);
        c.before(area, trigger);
        s.run(kSettle);
        ASSERT_TRUE(crateRec.enters.empty()) << c.how;
        c.appear(area, trigger);
        s.run(2);
        EXPECT_THAT(crateRec.enters, ElementsAre("Area")) << c.how;
        EXPECT_THAT(crateRec.stays, ElementsAre("Area", "Area")) << c.how;
    }

    // Built there: an object made (or spawned) over the sleeping crate. A static one wakes it; a moving
    // one (a shot, a kinematic blade) is awake itself, which is enough for Box2D to meet the sleeper.
    for (const char* type : {"static", "dynamic", "kinematic"}) {
        PhysicsScene s;
        PhysicsScene::box(s.object("Ground", 0, 0, "static"), 20, 1);
        Object& crate = s.object("Crate", 0, 1.2f);
        PhysicsScene::box(crate, 1, 1);
        auto& crateRec = PhysicsScene::recorder(crate);
        s.run(kSettle);
        Object& area = s.object("Area", 0, 1.2f, type);
        area.get<Body>()->gravityScale = 0;
        PhysicsScene::circle(area, 0.3f, true);
        s.run(1);
        EXPECT_THAT(crateRec.enters, ElementsAre("Area")) << type;
    }
}

TEST(RestingContacts, TheSoldierStandingStillAtTheLaserLosesHealthWhenItSwitchesOn) {
    PlayerStats::instance = nullptr;
    World w(sidearm::test::gameConfig());
    ASSERT_TRUE(w.loadSceneNow("b1"));
    Object* player = w.findByName("Player");
    Object* laser = w.findByName("Laser 1");
    ASSERT_TRUE(player && laser);
    Vec3 at = laser->transform().position();
    player->transform().setPosition({at.x, at.y - 1, 0});
    auto* area = laser->get<Collider>();
    ASSERT_NE(area, nullptr);
    w.frame(1.0f / 60);
    ASSERT_FALSE(area->enabled());  // off from the laser's first update
    int frames = 0;
    for (; frames < 600 && !area->enabled(); ++frames) w.frame(1.0f / 60);
    ASSERT_TRUE(area->enabled());
    ASSERT_GT(frames, 60);  // the soldier stood still long enough to fall asleep
    const int full = PlayerStats::instance->curHealth();
    for (int i = 0; i < 10; ++i) w.frame(1.0f / 60);
    EXPECT_LT(PlayerStats::instance->curHealth(), full);
    EXPECT_NEAR(player->transform().position().x, at.x, 0.1f);  // still standing where it was put
}

TEST(RestingContacts, TheMineBlastReachesAStandingEnemy) {
    PhysicsScene s;
    PhysicsScene::box(s.object("Ground", 0, -1, "static"), 30, 1);
    Object& mine = s.object("Mine", 0, -0.35f, "static");
    mine.setTag("mayin");
    PhysicsScene::box(mine, 0.6f, 0.3f);
    auto& blast = PhysicsScene::circle(mine, 2.5f, true);
    blast.setEnabled(false);
    Object& fire = s.w.createObject("Explosion", &mine);
    fire.add<ParticleEffect>();
    fire.setShown(false);
    auto& m = mine.add<Mayin>();
    m.ps = &fire;
    m.cl = &blast;
    Object& standing = s.object("Standing", 1.5f, 0.4f);
    standing.setTag("Enemy");
    PhysicsScene::box(standing, 0.4f, 1.8f);
    auto& standingRec = PhysicsScene::recorder(standing);
    s.run(kSettle);

    Object& walker = s.object("Walker", -5, 0.4f);
    walker.setTag("Enemy");
    PhysicsScene::box(walker, 0.4f, 1.8f);
    s.w.runPendingCreation();
    for (int i = 0; i < 100 && !blast.enabled(); ++i) {
        walker.get<Body>()->setVelocity({5, walker.get<Body>()->velocity().y});
        s.w.frame(PhysicsScene::kFrame);
    }
    ASSERT_TRUE(blast.enabled());
    s.run(2);
    EXPECT_THAT(standingRec.enters, ElementsAre("Mine"));
}

}  // namespace
}  // namespace sidearm::testing
