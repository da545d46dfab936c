// Rotations in the editor's Euler convention, transforms in a hierarchy, and the smoothing spring.
#include <gtest/gtest.h>

#include "host/Math.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::TestWorld;

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles outside the range come back as their equivalent inside it: -90 as 270, 370 as 10, 360 as
// 0. The tolerance is wider than the default because the values are degrees that have passed
// through a float quaternion and back.
TEST(Rotation, EulerRoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    for (Case c : {Case{{0, 180, 0}, {0, 180, 0}}, Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, 0, -90}, {0, 0, 270}},
                   Case{{30, 45, 60}, {30, 45, 60}}, Case{{0, 180, 30}, {0, 180, 30}}, Case{{0, 360, 0}, {0, 0, 0}},
                   Case{{10, -20, 370}, {10, 340, 10}}, Case{{-30, 0, 0}, {330, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(Quat::fromEuler(c.in).euler(), c.out, 2e-3f);
    }
}

TEST(Rotation, OrderIsZThenXThenY) {
    // z 90 turns x to y; then x 90 turns y to z; then y 90 turns z to x.
    expectNear(Quat::fromEuler({90, 90, 90}).rotate({1, 0, 0}), {1, 0, 0});
    expectNear(Quat::fromEuler({0, 180, 0}).rotate({1, 0, 0}), {-1, 0, 0});
    expectNear(Quat::fromEuler({0, 0, 90}).rotate({1, 0, 0}), {0, 1, 0});
    // In a product the right-hand rotation applies first: a turns x to about (0.87, 0.5, 0), then
    // b's half turn about y makes it (-0.87, 0.5, 0).
    Quat a = Quat::aboutZ(30), b = Quat::fromEuler({0, 180, 0});
    expectNear((b * a).rotate({1, 0, 0}), b.rotate(a.rotate({1, 0, 0})));
    // The turn about z is read back as 45 even with a half turn about y in the same rotation.
    EXPECT_NEAR(Quat::fromEuler({0, 180, 45}).angleZ(), 45, 1e-3);
}

TEST(Transform, ChildFollowsParentsPlacementAndWorldWritesLandInLocalSpace) {
    TestWorld t;
    auto& parent = t.object("P");
    auto& child = t.object("C", &parent);
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEuler({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 1});
    child.transform().setLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to
    // (0, 2, 0) and moves by the parent's 10 to (10, 2, 0).
    expectNear(child.transform().position(), {10, 2, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 1});
    // The same chain undone: less the parent's position this is (0, 4, 0), turned back it is (4,
    // 0, 0), and halved it is (2, 0, 0).
    child.transform().setPosition({10, 4, 0});
    expectNear(child.transform().localPosition(), {2, 0, 0});
    // To stand unrotated in the world under a parent turned by 90, the child needs a local turn of
    // -90, which reads as 270.
    child.transform().setRotation(Quat::identity());
    expectNear(child.transform().localEuler(), {0, 0, 270});
    expectNear(child.transform().toLocal(child.transform().toWorld({0.5f, 0.25f, 0})), {0.5f, 0.25f, 0});
    // A direction turns with the whole chain but neither moves nor scales: a soldier facing back (yaw 180)
    // under the turned parent fires along the parent's -y.
    child.transform().setLocalEuler({0, 180, 0});
    expectNear(child.transform().rotateDirection({1, 0, 0}), {0, -1, 0});

    unsigned before = child.transform().version();
    // The child itself is not written here, so its version can differ only because the parent
    // moved.
    parent.transform().setLocalPosition({0, 0, 0});
    EXPECT_NE(child.transform().version(), before) << "a parent's move is a move of its children";
}

TEST(Transform, ReparentKeepsTheWorldPlacementOrTheLocalOne) {
    TestWorld t;
    auto& a = t.object("A");
    auto& b = t.object("B");
    a.transform().setPosition({3, 0, 0});
    b.transform().setPosition({5, 1, 0});
    // By default the world placement is kept, so the local position becomes the difference: (5, 1,
    // 0) less (3, 0, 0).
    b.setParent(&a);
    expectNear(b.transform().position(), {5, 1, 0});
    expectNear(b.transform().localPosition(), {2, 1, 0});
    // With false the local position (2, 1, 0) is kept instead, and without a parent it is also the
    // world position.
    b.setParent(nullptr, false);
    expectNear(b.transform().position(), {2, 1, 0});
    EXPECT_EQ(t->roots().size(), 2u);
    b.setParent(&a);
    b.detach();
    EXPECT_TRUE(a.children().empty());
    EXPECT_EQ(t->roots().size(), 2u);
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndStandsStillAtZeroFrameTime) {
    // The velocity v is the spring's memory between calls, passed by reference; each moving value
    // needs its own.
    float v = 0, x = 0;
    float prev = x;
    // 600 frames of 1/60 s are ten seconds against a smoothing time of 0.3, ample for settling at
    // the target.
    for (int i = 0; i < 600; ++i) {
        x = smoothDamp(x, 10, v, 0.3f, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3);
    float v2 = 2;
    // A zero frame time must return the current value and leave the velocity alone, so that a
    // paused game resumes the same motion.
    EXPECT_EQ(smoothDamp(4, 10, v2, 0.3f, 0), 4.0f);
    EXPECT_EQ(v2, 2.0f);
    float v3 = 0;
    float capped = smoothDamp(0, 100, v3, 1, 0.1f, 5);
    EXPECT_LE(capped, 0.5f + 1e-4f) << "at most maxSpeed times the frame time";
    Vec3 vel{};
    Vec3 p = smoothDamp(Vec3{0, 0, 0}, Vec3{1, -1, 0}, vel, 0.1f, 1.0f / 60);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.y, 0);
    EXPECT_EQ(p.z, 0);
}

}  // namespace
}  // namespace sidearm
