// The look-ahead follow: its lead and threshold, the height floor, the spring's edge cases and the search.
#include <gtest/gtest.h>

#include <cmath>

#include "scenery/Camera2DFollow.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct LookAheadRig {
    test::TestWorld t;
    Object* rig;
    Object* player;
    Camera2DFollow* follow;
    explicit LookAheadRig(bool withTarget = true, Vec3 cam = {0, 0, -10}) {
        player = &t.object("Player");
        player->setTag("Player");
        rig = &t.object("CameraRig");
        rig->transform().setPosition(cam);
        follow = &rig->add<Camera2DFollow>();
        if (withTarget) follow->target = player;
        t.start();
        t.step();
    }
    Vec3 cam() const { return rig->transform().position(); }
    void movePlayer(Vec3 by) { player->transform().setPosition(player->transform().position() + by); }
};

TEST(Camera2DFollow, LooksAheadOnlyPastTheThresholdAndShrinksBackOtherwise) {
    const struct {
        float dx;
        Vec3 expected;
    } cases[] = {
        {0.2f, {3, 0, 0}},
        {-0.2f, {-3, 0, 0}},
        {0.1f, {0, 0, 0}},  // exactly the threshold does not count
        {0, {0, 0, 0}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.dx);
        LookAheadRig r;
        r.movePlayer({c.dx, 0, 0});
        r.t.step();
        EXPECT_EQ(r.follow->lookAhead(), c.expected);
    }

    LookAheadRig r;
    r.movePlayer({1, 0, 0});
    r.t.step();
    r.t.step(60);  // a second standing: 0.5 shorter
    EXPECT_NEAR(r.follow->lookAhead().x, 2.5f, 1e-4f);
    r.t->setTimeScale(0);  // paused: neither the lead nor the camera moves
    const Vec3 held = r.cam();
    r.t.step(30);
    EXPECT_NEAR(r.follow->lookAhead().x, 2.5f, 1e-4f);
    EXPECT_EQ(r.cam(), held);
    r.t->setTimeScale(1);
    r.t.step(60 * 6);
    EXPECT_EQ(r.follow->lookAhead(), (Vec3{}));  // exactly zero, not a small overshoot
}

TEST(Camera2DFollow, SpringsToTheLeadAtItsDepthAndNeverBelowTheFloor) {
    LookAheadRig r(true, {0, 4, -10});
    EXPECT_EQ(r.follow->depthOffset(), -10);
    r.player->transform().setPosition({8, -6, 0});
    r.t.step();
    r.t.stepFor(8);
    const Vec3 c = r.cam();
    EXPECT_NEAR(c.x, 8, 0.05f);    // the lead has shrunk back over the still seconds
    EXPECT_EQ(c.y, -1);            // the target is below the floor
    EXPECT_NEAR(c.z, -10, 1e-3f);  // the camera keeps its depth
}

TEST(Camera2DFollow, NoDampingOrNoTimeStaysFinite) {
    LookAheadRig r(true, {0, 0, -10});
    r.follow->damping = 0;
    r.player->transform().setPosition({4, 2, 0});
    r.t.step();
    Vec3 c = r.cam();
    ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_NEAR(c.x, 7, 1e-3f);  // on the target and its full lead at once
    EXPECT_NEAR(c.y, 2, 1e-3f);
    r.t.step(5, 0);
    c = r.cam();
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
}

TEST(Camera2DFollow, SearchesEveryHalfSecondAndMeasuresDepthWhenTheTargetTurnsUpLate) {
    test::TestWorld t;
    Object& rig = t.object("CameraRig");
    rig.transform().setPosition({0, 3, -10});
    auto& follow = rig.add<Camera2DFollow>();
    t.start();
    t.step();  // no player yet: the search finds nothing, next at 0.5 s
    Object& p = t.object("Player");
    p.transform().setPosition({6, 3, 0});
    p.setTag("Player");
    t.step(20);  // 20 frames later: still before the next search
    EXPECT_FALSE(follow.target);
    EXPECT_EQ(rig.transform().position(), (Vec3{0, 3, -10}));
    t.step(15);
    ASSERT_TRUE(follow.target);
    t.stepFor(8);
    EXPECT_EQ(follow.depthOffset(), -10);
    EXPECT_NEAR(rig.transform().position().z, -10, 1e-3f);  // not pulled onto the player's own depth
    EXPECT_NEAR(rig.transform().position().x, 6, 0.05f);

    // The player goes: the camera holds until a new one exists.
    t->remove(p);
    t.step();
    const Vec3 held = rig.transform().position();
    t.step(40);
    EXPECT_EQ(rig.transform().position(), held);
    Object& again = t.object("Player");
    again.setTag("Player");
    again.transform().setPosition({-4, 3, 0});
    t.step(40);
    EXPECT_TRUE(follow.target);
    EXPECT_LT(rig.transform().position().x, held.x);
}

TEST(Camera2DFollow, DetachesFromAParentWhenItHasATarget) {
    test::TestWorld t;
    Object& holder = t.object("Holder");
    holder.transform().setPosition({2, 2, 0});
    Object& cam = t.object("Camera", &holder);
    cam.transform().setLocalPosition({1, 0, -10});
    Object& p = t.object("Player");
    cam.add<Camera2DFollow>().target = &p;
    t.start();
    t.step();
    EXPECT_EQ(cam.parent(), nullptr);
    EXPECT_EQ(cam.get<Camera2DFollow>()->depthOffset(), -10);
}

}  // namespace
}  // namespace sidearm
