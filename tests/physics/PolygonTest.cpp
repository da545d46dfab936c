// Polygon colliders: the chamfered box that slides over seams, corners given in any order, and corners
// without an area.
#include <gtest/gtest.h>

#include <cmath>

#include "host/PolygonCollider.hpp"
#include "physics/PhysicsScene.hpp"

namespace sidearm::testing {
namespace {

// Ground of 4 × 1 boxes side by side; the seams are where a plain box tends to catch.
void seamedGround(PhysicsScene& s, int pieces) {
    Object& ground = s.object("Ground", 0, 0, "static");
    for (int i = 0; i < pieces; ++i) {
        Object& piece = s.w.createObject("Piece", &ground);
        piece.transform().setLocalPosition({2.0f + 4.0f * static_cast<float>(i), 0, 0});
        PhysicsScene::box(piece, 4, 1);
    }
}

TEST(Polygon, ChamferedBoxRunsOverGroundSeamsAtItsSpeed) {
    PhysicsScene s;
    seamedGround(s, 20);
    Object& runner = s.object("Runner", 2, 1.5f);
    auto& shape = runner.add<PolygonCollider>();
    shape.setChamferedBox({1, 2}, 0.05f);
    auto& rec = PhysicsScene::recorder(runner);
    auto* body = runner.get<Body>();
    s.w.runPendingCreation();
    for (int i = 0; i < 300; ++i) {  // 6 s at 7 units/s: over some ten seams
        body->setVelocity({7, body->velocity().y});
        s.w.frame(PhysicsScene::kFrame);
    }
    EXPECT_NEAR(runner.transform().position().x, 2 + 7 * 6.0f, 1.0f);  // friction takes a little
    EXPECT_NEAR(runner.transform().position().y, 1.5f, 0.05f);         // standing on the top face, 0.5
    EXPECT_FALSE(rec.collisions.empty());
}

TEST(Polygon, ChamferCutsOnlyTheBottomCorners) {
    PhysicsScene s;
    Object& o = s.object("Shape", 0, 0, "static");
    o.add<PolygonCollider>().setChamferedBox({1, 2}, 0.05f);
    s.run(1);
    auto hit = [&](float x, float y) { return s.physics().overlapCircle({x, y}, 0.001f, ~0u); };
    EXPECT_FALSE(hit(0.49f, -0.99f));
    EXPECT_FALSE(hit(-0.49f, -0.99f));
    EXPECT_TRUE(hit(0.49f, 0.99f));
    EXPECT_TRUE(hit(-0.49f, 0.99f));
    EXPECT_TRUE(hit(0, -0.99f));
    EXPECT_TRUE(hit(0.49f, -0.9f));
}

TEST(Polygon, CornersInAnyOrderAndDegenerateOnes) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float halfWidth;  // of the shape that stands in: a probe this far out still hits it
    };
    const Case cases[] = {
        {"square, clockwise", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, 0.95f},
        {"square, crossed order", {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}, 0.95f},
        {"square with a corner inside", {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}}, 0.95f},
        {"collinear", {{-1, 0}, {0, 0}, {1, 0}}, 0},
        {"two corners", {{-1, 0}, {1, 0}}, 0},
        {"nine corners", std::vector<Vec2>(9, Vec2{0, 0}), 0},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        Object& o = s.object("Shape", 0, 0, "static");
        o.add<PolygonCollider>().points = c.points;
        s.run(1);
        EXPECT_TRUE(s.physics().overlapCircle({c.halfWidth, 0}, 0.01f, ~0u)) << c.what;
        EXPECT_FALSE(s.physics().overlapCircle({1.2f, 0}, 0.01f, ~0u)) << c.what;
    }
}

}  // namespace
}  // namespace sidearm::testing
