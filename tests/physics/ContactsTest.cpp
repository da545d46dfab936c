// Solid collisions: who is told, how often, and when.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

using ::testing::ElementsAre;

TEST(Contacts, FallingBoxLandsOnGroundWithOneBeginToldToBoth) {
    PhysicsScene s;
    Object& ground = s.object("Ground", 0, 0, "");  // colliders only: a static body of its own
    PhysicsScene::box(ground, 20, 1);
    auto& groundRec = PhysicsScene::recorder(ground);
    Object& crate = s.object("Crate", 0, 3);
    PhysicsScene::box(crate, 1, 1);
    auto& crateRec = PhysicsScene::recorder(crate);

    s.run(150);  // 3 s: lands, bounces at most a little, comes to rest

    EXPECT_THAT(crateRec.collisions, ElementsAre("Ground"));
    EXPECT_THAT(groundRec.collisions, ElementsAre("Crate"));
    EXPECT_TRUE(crateRec.enters.empty());
    EXPECT_TRUE(crateRec.stays.empty());
    // Resting on the ground's top face (0.5) with its own half height (0.5), within Box2D's skin.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(ground.transform().position().y, 0.0f);
}

TEST(Contacts, ReportedAfterTheStepWithObjectsAlreadyMoved) {
    PhysicsScene s;
    Object& ground = s.object("Ground", 0, 0, "static");
    PhysicsScene::box(ground, 20, 1);
    Object& crate = s.object("Crate", 0, 1.2f);
    PhysicsScene::box(crate, 1, 1);
    auto& rec = PhysicsScene::recorder(crate);
    float yInHook = 0, vyInHook = 0;
    long frameInHook = -1;
    rec.onCollision = [&](Object&) {
        yInHook = crate.transform().position().y;
        vyInHook = crate.get<Body>()->velocity().y;
        frameInHook = s.w.frameCount();
    };
    s.w.runPendingCreation();
    while (rec.collisions.empty() && s.w.frameCount() < 100) s.w.frame(PhysicsScene::kFrame);

    ASSERT_EQ(rec.collisions.size(), 1u);
    // The hook saw the placement the step produced, not the one before it: nothing ran in between.
    EXPECT_EQ(yInHook, crate.transform().position().y);
    EXPECT_EQ(vyInHook, crate.get<Body>()->velocity().y);
    EXPECT_LT(yInHook, 1.2f);
    EXPECT_GE(frameInHook, 0);
}

TEST(Contacts, StaticAndKinematicBodiesOnlyMeetDynamicOnes) {
    // Box2D makes no contacts between two non-dynamic bodies: a kinematic trigger inside a wall is silent,
    // while static and kinematic ones report a dynamic soldier.
    PhysicsScene s;
    Object& wall = s.object("Wall", 0, 0, "static");
    PhysicsScene::box(wall, 2, 2);
    auto& wallRec = PhysicsScene::recorder(wall);
    Object& lift = s.object("Lift", 0, 0, "kinematic");
    PhysicsScene::box(lift, 1, 1, true);
    auto& liftRec = PhysicsScene::recorder(lift);

    Object& spikes = s.object("Spikes", 10, 0, "static");
    PhysicsScene::box(spikes, 2, 2, true);
    auto& spikesRec = PhysicsScene::recorder(spikes);
    Object& beam = s.object("Beam", 10, 0, "kinematic");
    PhysicsScene::box(beam, 2, 2, true);
    auto& beamRec = PhysicsScene::recorder(beam);
    Object& soldier = s.object("Soldier", 10, 0);
    soldier.get<Body>()->gravityScale = 0;
    PhysicsScene::box(soldier, 0.5f, 0.5f);

    s.run(3);

    EXPECT_TRUE(wallRec.collisions.empty() && wallRec.enters.empty());
    EXPECT_TRUE(liftRec.enters.empty() && liftRec.stays.empty());
    EXPECT_THAT(spikesRec.enters, ElementsAre("Soldier"));
    EXPECT_THAT(beamRec.enters, ElementsAre("Soldier"));
    EXPECT_EQ(spikesRec.stays.size(), 3u);
    EXPECT_EQ(beamRec.stays.size(), 3u);
}

TEST(Contacts, ChildColliderRidesOnAncestorBodyAndIsToldItself) {
    PhysicsScene s;
    Object& ground = s.object("Ground", 0, 0, "");
    PhysicsScene::box(ground, 20, 1);
    Object& soldier = s.object("Soldier", 0, 3);
    auto& soldierRec = PhysicsScene::recorder(soldier);
    Object& feet = s.w.createObject("Feet", &soldier);
    feet.transform().setLocalPosition({0, -0.5f, 0});
    PhysicsScene::box(feet, 0.5f, 0.2f);
    auto& feetRec = PhysicsScene::recorder(feet);

    s.run(150);

    // The feet fall with the soldier's body (no static body of their own that would hang in the air).
    EXPECT_NEAR(soldier.transform().position().y, 1.1f, 0.03f);
    EXPECT_NEAR(feet.transform().position().y, 0.6f, 0.03f);
    EXPECT_THAT(feetRec.collisions, ElementsAre("Ground"));
    EXPECT_TRUE(soldierRec.collisions.empty());
}

}  // namespace
}  // namespace sidearm::testing
