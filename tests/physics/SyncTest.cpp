// Objects and bodies in step both ways: teleports, velocities kept until the body exists, rotation,
// removal and scene resets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

TEST(Sync, WritingPositionTeleportsTheBody) {
    // A dynamic body (falling, so it would be elsewhere otherwise) and a static collider-only object.
    for (const char* type : {"dynamic", "kinematic", ""}) {
        SCOPED_TRACE(type);
        PhysicsScene s;
        Object& o = s.object("O", 0, 0, type);
        PhysicsScene::box(o, 1, 1);
        o.setLayer(4);
        s.run(2);
        o.transform().setPosition({30, 40, 7});
        s.run(1);
        Vec3 p = o.transform().position();
        EXPECT_NEAR(p.x, 30, 1e-4f);
        EXPECT_NEAR(p.y, 40, 0.05f);  // the falling one has fallen a step
        EXPECT_EQ(p.z, 7);            // z is the object's own
        EXPECT_TRUE(s.physics().overlapCircle({30, 40}, 0.1f, 1u << 4));
        EXPECT_FALSE(s.physics().overlapCircle({0, 0}, 0.3f, 1u << 4));
    }
}

TEST(Sync, MovingTheParentMovesAChildsOwnBody) {
    PhysicsScene s;
    Object& rig = s.w.createObject("Rig");
    Object& plate = s.w.createObject("Plate", &rig);
    plate.transform().setLocalPosition({1, 0, 0});
    PhysicsScene::box(plate, 1, 1);
    s.run(1);
    rig.transform().setPosition({10, 0, 0});
    s.run(1);
    EXPECT_TRUE(s.physics().overlapCircle({11, 0}, 0.1f, ~0u));
    EXPECT_FALSE(s.physics().overlapCircle({1, 0}, 0.1f, ~0u));
}

TEST(Sync, VelocityAndForceGivenBeforeTheBodyExistsApply) {
    PhysicsScene s;
    Object& o = s.object("Bullet", 0, 0);
    Body& b = *o.get<Body>();
    b.gravityScale = 0;
    PhysicsScene::box(o, 0.2f, 0.2f, true);
    s.w.runPendingCreation();
    b.setVelocity({5, 0});
    b.addForce({0, 1});
    b.addForce({0, 1});
    EXPECT_EQ(b.velocity(), (Vec2{5, 0}));  // kept on the component until built

    s.run(1);
    EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-4f);
    float mass = 0.2f * 0.2f;  // density 1
    EXPECT_NEAR(b.velocity().y, 2 / mass * PhysicsScene::kFrame, 1e-3f);
    s.run(1);
    EXPECT_NEAR(b.velocity().y, 2 / mass * PhysicsScene::kFrame, 1e-3f);  // a force lasts one step
    EXPECT_NEAR(b.velocity().x, 5, 1e-5f);
}

TEST(Sync, RotationWrittenBackUnlessFixedAndYawLeftAlone) {
    PhysicsScene s;
    Object& ground = s.object("Ground", 0, 0, "static");
    PhysicsScene::box(ground, 20, 1);
    ground.transform().setRotation(Quat::aboutZ(20));  // a slope the boxes tumble on
    Object& free = s.object("Free", 0, 2);
    free.get<Body>()->fixedRotation = false;
    PhysicsScene::box(free, 1, 1);
    Object& fixed = s.object("Fixed", 3, 3);
    fixed.transform().setLocalEuler({0, 180, 0});  // facing right
    PhysicsScene::box(fixed, 1, 1);
    s.run(60);

    float z = free.transform().euler().z;
    EXPECT_GT(std::fabs(std::remainder(z, 360.0f)), 1.0f);
    Vec3 e = fixed.transform().euler();
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(e.y, 180, 1e-3f);
}

// The angle written back keeps Box2D's sense (counter-clockwise positive, as the game's z): a box that
// hangs over the right edge of a ledge tips clockwise, over the left edge counter-clockwise.
TEST(Sync, AWrittenBackAngleKeepsItsSign) {
    struct Case {
        float side;  // +1: the ledge's edge is on the right of the ledge
        float sign;  // of the box's angle as it tips
    };
    for (Case c : {Case{1, -1}, Case{-1, 1}}) {
        SCOPED_TRACE(c.side);
        PhysicsScene s;
        Object& ledge = s.object("Ledge", -5 * c.side, 0, "static");
        PhysicsScene::box(ledge, 10, 1);
        Object& box = s.object("Box", 0.25f * c.side, 1.0f);
        box.get<Body>()->fixedRotation = false;
        PhysicsScene::box(box, 1, 1);
        s.run(20);
        const float z = std::remainder(box.transform().euler().z, 360.0f);
        EXPECT_GT(z * c.sign, 2.0f) << "z " << z;
        EXPECT_LT(z * c.sign, 90.0f) << "z " << z;
    }
}

TEST(Sync, DegenerateShapesStillWork) {
    // A zero size, radius or scale would give Box2D a shape without area (and the body no mass).
    PhysicsScene s;
    Object& flat = s.object("Flat", 0, 0);
    PhysicsScene::box(flat, 0, 0);
    Object& dot = s.object("Dot", 5, 0);
    PhysicsScene::circle(dot, 0);
    Object& squashed = s.object("Squashed", 10, 0);
    squashed.transform().setLocalScale({0, 0, 1});
    PhysicsScene::box(squashed, 1, 1);
    s.run(10);
    for (Object* o : {&flat, &dot, &squashed}) {
        Vec3 p = o->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << o->name();
        EXPECT_LT(p.y, 0) << o->name();  // falling as a body with mass
        EXPECT_TRUE(s.physics().overlapCircle(p.xy(), 0.01f, ~0u)) << o->name();
    }
}

TEST(Sync, RemovedObjectsAndResetLeaveNoBodies) {
    PhysicsScene s;
    Object& area = s.object("Area", 0, 0, "static");
    PhysicsScene::box(area, 4, 4, true);
    auto& rec = PhysicsScene::recorder(area);
    Object& parent = s.object("Parent", 0, 0);
    parent.get<Body>()->gravityScale = 0;
    Object& child = s.w.createObject("Child", &parent);
    PhysicsScene::box(child, 1, 1);
    s.run(2);
    ASSERT_EQ(rec.stays.size(), 2u);

    s.w.remove(parent);
    s.run(2);  // removed at the end of the first frame, with its child
    EXPECT_EQ(rec.stays.size(), 3u);

    Object& later = s.object("Later", 0, 0, "static");
    PhysicsScene::box(later, 1, 1);
    s.run(1);
    EXPECT_TRUE(s.physics().overlapCircle({0, 0}, 0.1f, ~0u));
    s.physics().reset();
    EXPECT_FALSE(s.physics().overlapCircle({0, 0}, 0.1f, ~0u));
    s.run(1);  // objects that outlive a reset are built again
    EXPECT_TRUE(s.physics().overlapCircle({0, 0}, 0.1f, ~0u));
}

TEST(Sync, GravityPerScene) {
    PhysicsScene s;
    s.physics().setGravity({0, -20});
    EXPECT_EQ(s.physics().gravity(), (Vec2{0, -20}));
    Object& o = s.object("O", 0, 0);
    s.run(1);
    EXPECT_NEAR(o.get<Body>()->velocity().y, -20 * PhysicsScene::kFrame, 1e-4f);
}

// Settings written after the body is built reach it at the next step; one that is not a number is
// taken as its default, as when the body is made.
TEST(Sync, BodySettingsChangedAfterBuildingApply) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Body&)> change;
        float vx, vy;  // the velocity ten steps after the change
        bool moved;    // whether the body moved in those steps
    };
    const float fallen = -9.81f * 10 * PhysicsScene::kFrame;
    const Case cases[] = {
        {"nothing", [](Body&) {}, 5, 0, true},
        {"gravity", [](Body& b) { b.gravityScale = 1; }, 5, fallen, true},
        {"gravity not a number", [](Body& b) { b.gravityScale = nan; }, 5, fallen, true},
        {"damping", [](Body& b) { b.linearDamping = 2; }, 5 / std::pow(1 + 2 * PhysicsScene::kFrame, 10.0f), 0, true},
        {"damping not a number", [](Body& b) { b.linearDamping = nan; }, 5, 0, true},
        {"static", [](Body& b) { b.type = BodyType::Static; }, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Object& o = s.object("O", 0, 0);
        PhysicsScene::box(o, 1, 1);
        Body& b = *o.get<Body>();
        b.gravityScale = 0;
        b.setVelocity({5, 0});
        s.run(3);
        c.change(b);
        const Vec3 at = o.transform().position();
        s.run(10);
        EXPECT_NEAR(b.velocity().x, c.vx, 1e-3f);
        EXPECT_NEAR(b.velocity().y, c.vy, 1e-3f);
        EXPECT_EQ(o.transform().position() != at, c.moved);
    }
}

// A body's colliders on children come and go in any order; the rest stay where they were, and the body
// still holds every one of them (hidden and shown again, each goes and comes back).
TEST(Sync, ChildCollidersOfOneBodyRemovedAndAddedInAnyOrder) {
    PhysicsScene s;
    Object& rig = s.object("Rig", 0, 0, "static");
    std::vector<Object*> parts;
    auto part = [&](float x) {
        Object& p = s.w.createObject("Part", &rig);
        p.transform().setLocalPosition({x, 0, 0});
        PhysicsScene::box(p, 1, 1);
        parts.push_back(&p);
    };
    auto found = [&] {
        std::string at;
        for (float x : {-2.0f, 0.0f, 2.0f, 4.0f}) at += s.physics().overlapCircle({x, 0}, 0.1f, ~0u) ? '#' : '.';
        return at;
    };
    auto expect = [&](const char* want) {
        SCOPED_TRACE(want);
        s.run(1);
        EXPECT_EQ(found(), want);
        rig.setShown(false);
        s.run(1);
        EXPECT_EQ(found(), "....");
        rig.setShown(true);
        s.run(1);
        EXPECT_EQ(found(), want);
    };
    for (float x : {-2.0f, 0.0f, 2.0f}) part(x);
    expect("###.");
    s.w.remove(*parts[1]);
    expect("#.#.");
    part(4);
    expect("#.##");
    s.w.remove(*parts[0]);
    s.w.remove(*parts[2]);
    expect("...#");
    s.w.remove(*parts[3]);
    part(0);
    expect(".#..");
}

}  // namespace
}  // namespace sidearm::testing
