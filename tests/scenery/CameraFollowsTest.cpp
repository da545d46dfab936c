#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "scenery/CameraFollows.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct FollowRig {
    World world{sidearm::test::gameConfig()};
    Object* camera;
    Object* player;
    CameraFollows* follow;
    explicit FollowRig(Vec3 cam, Vec3 pl) {
        world.startEmptyScene("b1");
        player = &world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition(pl);
        camera = &world.createObject("Camera");
        camera->transform().setPosition(cam);
        follow = &camera->add<CameraFollows>();
        follow->minXAndY = {-100, -100};
        follow->maxXAndY = {100, 100};
    }
    Vec3 step(float dt = 1.f / 60) {
        world.runPendingCreation();
        world.frame(dt);
        return camera->transform().position();
    }
};

TEST(CameraFollows, ClosesPartOfTheDistanceBeyondEachMargin) {
    const struct {
        Vec3 cam, player;
        float dt;
        Vec2 expected;
    } cases[] = {
        {{0, 0, -10}, {1, 1, 0}, 1.f / 60, {0, 0}},                  // exactly at both margins: still
        {{0, 0, -10}, {6, 0.5f, 0}, 1.f / 60, {6 * 8.f / 60, 0}},    // x only
        {{0, 0, -10}, {0.5f, -3, 0}, 1.f / 60, {0, -3 * 8.f / 60}},  // y only
        {{2, 2, -10}, {12, -8, 0}, 0.125f, {12, -8}},                // 8 x dt reaches 1: onto the player
        {{2, 2, -10}, {12, -8, 0}, 0.5f, {12, -8}},                  // and no further
    };
    for (auto c : cases) {
        FollowRig rig(c.cam, c.player);
        const Vec3 p = rig.step(c.dt);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.player.x << "," << c.player.y << " dt " << c.dt;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.player.x << "," << c.player.y << " dt " << c.dt;
        EXPECT_EQ(p.z, -10);
    }
}

TEST(CameraFollows, BoundsHoldTheCameraEvenWithinTheMargins) {
    const struct {
        Vec2 min, max;
        Vec3 cam;
        Vec2 expected;
    } cases[] = {
        {{-5, -5}, {5, 5}, {9, -9, 0}, {5, -5}},  // placed outside: brought in on the first frame
        {{0, 0}, {0, 0}, {3, 2, 0}, {0, 0}},      // the defaults pin the camera to the origin
        {{5, 5}, {3, 3}, {4, 4, 0}, {5, 5}},      // a minimum above the maximum: low targets end at the minimum
        {{5, 5}, {3, 3}, {6, 6, 0}, {3, 3}},      // and high ones at the maximum
    };
    for (auto c : cases) {
        FollowRig rig(c.cam, c.cam);  // the player on the camera: no catch-up
        rig.follow->minXAndY = c.min;
        rig.follow->maxXAndY = c.max;
        const Vec3 p = rig.step();
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.cam.x;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.cam.y;
    }
}

TEST(CameraFollows, WithoutASoldierTheCameraStaysPut) {
    FollowRig rig({9, 9, -10}, {0, 0, 0});
    rig.player->setTag("Untagged");
    const Vec3 p = rig.step();
    EXPECT_EQ(p, (Vec3{9, 9, -10}));
}

TEST(CameraFollows, SettlesInsideTheMarginOfAStillSoldier) {
    FollowRig rig({0, 0, -10}, {20, 0, 0});
    for (int i = 0; i < 120; ++i) rig.step();
    // The last step that moved it started beyond the margin and closed 8/60 of the gap.
    const float gap = 20 - rig.camera->transform().position().x;
    EXPECT_LE(gap, 1);
    EXPECT_GT(gap, 1 - 8.f / 60);
}

}  // namespace
}  // namespace sidearm
