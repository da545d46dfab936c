// Trigger areas: begins once, persists every step (the first included), and switching colliders and
// objects off and on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

using ::testing::ElementsAre;

struct TriggerScene : PhysicsScene {
    Object& area = object("Laser", 0, 0, "static");
    BoxCollider& areaBox = box(area, 4, 4, true);
    ContactRecorder& areaRec = recorder(area);
    Object& soldier = object("Soldier", 0, 0);
    BoxCollider& soldierBox = box(soldier, 1, 1);
    ContactRecorder& soldierRec = recorder(soldier);

    TriggerScene() { soldier.get<Body>()->gravityScale = 0; }
};

TEST(Triggers, BeginOnceAndPersistEveryStepFirstIncluded) {
    TriggerScene s;
    s.run(10);

    EXPECT_THAT(s.areaRec.enters, ElementsAre("Soldier"));
    EXPECT_THAT(s.soldierRec.enters, ElementsAre("Laser"));
    EXPECT_EQ(s.areaRec.stays, std::vector<std::string>(10, "Soldier"));
    EXPECT_EQ(s.soldierRec.stays, std::vector<std::string>(10, "Laser"));
    EXPECT_EQ(s.soldierRec.steps, 10);
    EXPECT_TRUE(s.soldierRec.collisions.empty());
}

TEST(Triggers, LeavingEndsPersistsAndComingBackBeginsAgain) {
    TriggerScene s;
    s.run(2);
    s.soldier.transform().setPosition({10, 0, 0});
    s.run(3);
    EXPECT_EQ(s.soldierRec.stays.size(), 2u);
    s.soldier.transform().setPosition({0, 0, 0});
    s.run(1);
    EXPECT_EQ(s.soldierRec.enters.size(), 2u);
    EXPECT_EQ(s.soldierRec.stays.size(), 3u);
}

TEST(Triggers, DisabledColliderStopsPersistsAndQueriesAndBeginsAgainWhenEnabled) {
    TriggerScene s;
    s.area.setLayer(8);
    s.run(3);
    ASSERT_EQ(s.areaRec.stays.size(), 3u);

    s.areaBox.setEnabled(false);
    // Queries read the switch at once, before any step has run.
    EXPECT_FALSE(s.physics().overlapCircle({1.5f, 1.5f}, 0.1f, 1u << 8));
    s.run(5);
    EXPECT_EQ(s.areaRec.stays.size(), 3u);
    EXPECT_EQ(s.soldierRec.stays.size(), 3u);
    EXPECT_FALSE(s.physics().overlapCircle({1.5f, 1.5f}, 0.1f, 1u << 8));

    s.areaBox.setEnabled(true);
    s.run(2);
    EXPECT_EQ(s.areaRec.enters.size(), 2u);
    EXPECT_EQ(s.soldierRec.enters.size(), 2u);
    EXPECT_EQ(s.areaRec.stays.size(), 5u);
    EXPECT_TRUE(s.physics().overlapCircle({1.5f, 1.5f}, 0.1f, 1u << 8));
}

TEST(Triggers, ColliderDisabledInsideAReportIsNotReportedAgain) {
    // An enemy switching a mine's blast circle off from its own begin: no persists follow, not even in
    // the same step's report.
    TriggerScene s;
    s.soldierRec.onEnter = [&](Object&) { s.areaBox.setEnabled(false); };
    s.areaRec.onEnter = s.soldierRec.onEnter;
    s.run(3);
    // Whichever side is told first switches the area off; the other side is not told at all.
    EXPECT_EQ(s.soldierRec.enters.size() + s.areaRec.enters.size(), 1u);
    EXPECT_TRUE(s.soldierRec.stays.empty());
    EXPECT_TRUE(s.areaRec.stays.empty());
}

TEST(Triggers, HiddenObjectOrDisabledBodyHasNoContactsAndStandsStill) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden object" : "disabled body");
        TriggerScene s;
        Body& body = *s.soldier.get<Body>();
        auto off = [&](bool o) { hide ? s.soldier.setShown(!o) : body.setEnabled(!o); };
        body.gravityScale = 1;
        s.soldier.setLayer(3);
        s.run(1);
        ASSERT_EQ(s.soldierRec.enters.size(), 1u);

        off(true);
        EXPECT_FALSE(s.physics().overlapCircle(s.soldier.transform().position().xy(), 0.1f, 1u << 3));
        s.run(1);
        float y = s.soldier.transform().position().y;
        s.run(10);
        EXPECT_EQ(s.soldier.transform().position().y, y);
        EXPECT_EQ(s.areaRec.stays.size(), 1u);
        EXPECT_FALSE(s.physics().overlapCircle({0, y}, 0.1f, 1u << 3));

        off(false);
        s.run(1);
        EXPECT_LT(s.soldier.transform().position().y, y);
        EXPECT_EQ(s.areaRec.enters.size(), 2u);
        EXPECT_TRUE(s.physics().overlapCircle(s.soldier.transform().position().xy(), 0.1f, 1u << 3));
    }
}

TEST(Triggers, HiddenParentHidesChildCollider) {
    PhysicsScene s;
    Object& area = s.object("Area", 0, 0, "static");
    PhysicsScene::box(area, 4, 4, true);
    Object& mine = s.object("Mine", 5, 5, "");
    Object& blast = s.w.createObject("Blast", &mine);
    PhysicsScene::circle(blast, 0.5f);
    s.run(1);
    ASSERT_TRUE(s.physics().overlapCircle({5, 5}, 0.1f, ~0u));
    mine.setShown(false);
    EXPECT_FALSE(s.physics().overlapCircle({5, 5}, 0.1f, ~0u));
    s.run(1);
    EXPECT_FALSE(s.physics().overlapCircle({5, 5}, 0.1f, ~0u));
    mine.setShown(true);
    s.run(1);
    EXPECT_TRUE(s.physics().overlapCircle({5, 5}, 0.1f, ~0u));
}

TEST(Triggers, RemovingTheOtherObjectInsideItsBeginIsSafe) {
    // A bullet removes itself when it touches "aparat"; an enemy removes the bullet that hits it. Both
    // at once, for several bullets in one step, under the sanitizers.
    PhysicsScene s;
    Object& ground = s.object("aparat", 0, 0, "static");
    PhysicsScene::box(ground, 10, 1, true);
    auto& groundRec = PhysicsScene::recorder(ground);
    groundRec.onEnter = [&](Object& other) { s.w.remove(other); };
    std::vector<Object*> bullets;
    for (int i = 0; i < 4; ++i) {
        Object& b = s.object("bullet" + std::to_string(i), -3.0f + 2.0f * i, 0);
        PhysicsScene::box(b, 0.2f, 0.2f, true);
        auto& r = PhysicsScene::recorder(b);
        r.onEnter = [&s, &b](Object&) {
            s.w.remove(b);
            Object& spark = s.w.createObject("spark");  // spawning from a report builds a body next step
            PhysicsScene::circle(spark, 0.1f).trigger = true;
            spark.add<Body>();
        };
        bullets.push_back(&b);
    }
    Ref<Object> first(bullets[0]);
    s.run(1);
    EXPECT_EQ(groundRec.enters.size(), 4u);
    EXPECT_EQ(groundRec.stays.size(), 4u);  // removal takes effect at the end of the frame
    EXPECT_FALSE(first);
    s.run(5);  // the sparks fall through the area: new begins, no stale pairs
    // Four sparks begin (and are removed by the area) in the next step; the removed bullets never return.
    EXPECT_EQ(groundRec.enters.size(), 8u);
    EXPECT_EQ(groundRec.stays.size(), 8u);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(groundRec.enters[i], "spark");
}

}  // namespace
}  // namespace sidearm::testing
