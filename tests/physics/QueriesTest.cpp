// overlapCircle: layers, distance, shapes and the collider switches.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

// Probes a small set of still shapes with circles and compares hit or miss, including odd input
// such as an empty mask, a negative radius and NaN. Objects are placed, turned and given layers
// first, and one step is run before the table of probes. The second test pins down why that step
// is needed.
TEST(Queries, OverlapCircleByLayerAndDistance) {
    PhysicsScene s;
    Object& ground = s.object("Ground", 0, 0, "");
    ground.setLayer(8);
    PhysicsScene::box(ground, 4, 1);
    Object& pot = s.object("Pot", 10, 0, "static");
    // The highest bit of the 32-bit mask, which is why the masks are built from 1u: shifting a
    // signed 1 that far would not fit an int.
    pot.setLayer(31);
    PhysicsScene::circle(pot, 0.5f, true);  // triggers are found too
    Object& rotated = s.object("Rotated", 20, 0, "static");
    rotated.transform().setRotation(Quat::aboutZ(90));
    PhysicsScene::box(rotated, 4, 0.2f);  // stands upright once turned
    s.run(1);

    // Near misses are worked from the shapes. The ground's top is at 0.5: a probe at 0.9 with
    // radius 0.45 reaches down to 0.45 and hits, one at 1.1 with 0.5 stops at 0.6. The pot's
    // corner probe is about 0.64 from its centre, beyond 0.5 + 0.05.
    struct Case {
        const char* what;
        Vec2 centre;
        float radius;
        std::uint32_t mask;
        bool hit;
    } cases[] = {
        {"inside the box", {0, 0}, 0.1f, 1u << 8, true},
        {"touching the box's top from above", {1.5f, 0.9f}, 0.45f, 1u << 8, true},
        {"just clear of the box's top", {1.5f, 1.1f}, 0.5f, 1u << 8, false},
        {"wrong layer", {0, 0}, 0.1f, 1u << 9, false},
        {"among other layers", {0, 0}, 0.1f, (1u << 8) | (1u << 2), true},
        {"no layers", {0, 0}, 5, 0, false},
        {"layer 31 trigger", {10.9f, 0}, 0.5f, 1u << 31, true},
        {"AABB corner but not the circle", {10.45f, 0.45f}, 0.05f, 1u << 31, false},
        {"far away", {50, 50}, 1, ~0u, false},
        {"rotated box: along its turned length", {20, 1.8f}, 0.05f, 1u, true},
        {"rotated box: where it lay before turning", {21.8f, 0}, 0.05f, 1u, false},
        {"zero radius point inside", {0, 0.4f}, 0, 1u << 8, true},
        {"negative radius", {0, 0}, -1, ~0u, false},
        {"not a number", {NAN, 0}, 1, ~0u, false},
    };
    for (const Case& c : cases) EXPECT_EQ(s.physics().overlapCircle(c.centre, c.radius, c.mask), c.hit) << c.what;
}

TEST(Queries, SeeObjectsBuiltByTheLastStepOnly) {
    PhysicsScene s;
    Object& crate = s.object("Crate", 0, 0, "static");
    PhysicsScene::box(crate, 1, 1);
    // Creation hooks alone must not make the crate visible to queries; only the frame inside
    // run(1) does.
    s.w.runPendingCreation();
    EXPECT_FALSE(s.physics().overlapCircle({0, 0}, 0.1f, ~0u));  // bodies are built at the next step
    s.run(1);
    EXPECT_TRUE(s.physics().overlapCircle({0, 0}, 0.1f, ~0u));
}

}  // namespace
}  // namespace sidearm::testing
