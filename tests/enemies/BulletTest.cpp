// The player's and the enemies' shots: steering by the soldier's facing, lifetimes, "aparat".
#include <gtest/gtest.h>

#include "enemies/Bullet.hpp"
#include "enemies/eBullet.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

constexpr float kFrame = 0.02f;

class Shots : public ::testing::Test {
protected:
    World w{sidearm::test::gameConfig()};
    Object* soldier = nullptr;
    void SetUp() override {
        w.startEmptyScene("t");
        soldier = &w.createObject("Player");
        soldier->setTag("Player");
        soldier->transform().setLocalEuler({0, 180, 0});
        w.runPendingCreation();
    }
    Object& shot(bool enemy, float speed = 40) {
        Object& o = w.createObject(enemy ? "EBullet" : "Bullet");
        o.setTag(enemy ? "ebullet" : "bullet");
        o.add<Body>().gravityScale = 0;
        if (enemy) {
            o.add<eBullet>();
        } else {
            o.add<Bullet>().speed = speed;
        }
        w.runPendingCreation();
        return o;
    }
    /// Frames until the object is gone (bounded), counted from now.
    int framesToLive(Object& o) {
        Ref<Object> ref(&o);
        int n = 0;
        while (ref && n < 100) {
            w.frame(kFrame);
            ++n;
        }
        return n;
    }
    Object& touch(Component& c, const char* tag) {
        Object& other = w.createObject(tag);
        other.setTag(tag);
        c.onTriggerEnter(other);
        return other;
    }
};

TEST_F(Shots, PlayerShotFollowsTheSoldiersFacingEveryStep) {
    Object& b = shot(false);
    auto* body = b.get<Body>();
    body->setVelocity({0, -2});
    w.frame(kFrame);
    EXPECT_FLOAT_EQ(body->velocity().x, 40);
    EXPECT_FLOAT_EQ(body->velocity().y, -2);  // the vertical speed is the body's own

    soldier->transform().setLocalEuler({0, 0, 0});  // turns round in flight
    w.frame(kFrame);
    EXPECT_FLOAT_EQ(body->velocity().x, -40);
}

TEST_F(Shots, AnyYPartOfTheSoldiersRotationMeansRight) {
    struct Case {
        Quat q;
        float vx;
    };
    for (Case c : {Case{Quat{0, 0, 0, 1}, -40}, Case{Quat{0, 1e-6f, 0, 1}, 40}, Case{Quat{0, -1, 0, 0}, 40},
                   Case{Quat::aboutZ(30), -40}}) {
        soldier->transform().setLocalRotation(c.q);
        Object& b = shot(false);
        w.frame(kFrame);
        EXPECT_FLOAT_EQ(b.get<Body>()->velocity().x, c.vx);
    }
}

TEST_F(Shots, WithNoSoldierTheShotKeepsItsVelocityAndStillExpires) {
    soldier->setTag("");
    Object& b = shot(false);
    b.get<Body>()->setVelocity({3, 1});
    w.frame(kFrame);
    EXPECT_FLOAT_EQ(b.get<Body>()->velocity().x, 3);
    EXPECT_LE(framesToLive(b), 4);
}

TEST_F(Shots, LifetimesAreSixAndTwelveHundredths) {
    // Removal at the first frame at which the time has passed since the shot's first frame.
    Object& mine = shot(false);
    Object& theirs = shot(true);
    Ref<Object> a(&mine), b(&theirs);
    int goneA = 0, goneB = 0;
    for (int f = 1; f <= 20; ++f) {
        w.frame(kFrame);
        if (!a && !goneA) goneA = f;
        if (!b && !goneB) goneB = f;
    }
    // Frame 1 is the shots' first frame; frames are 0.02 s, so 0.06 s have passed at frame 4 and
    // 0.12 s at frame 7 (one frame later where the sum of frame times falls a hair short).
    EXPECT_GE(goneA, 4);
    EXPECT_LE(goneA, 5);
    EXPECT_GE(goneB, 7);
    EXPECT_LE(goneB, 8);
}

TEST_F(Shots, AparatRemovesEitherShotAtTheEndOfTheFrameOtherTagsDoNot) {
    for (bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "enemy" : "player");
        Object& b = shot(enemy);
        w.frame(kFrame);
        Ref<Object> ref(&b);
        Component& c = enemy ? static_cast<Component&>(*b.get<eBullet>()) : *b.get<Bullet>();
        touch(c, "Player");
        touch(c, "Ground");
        w.frame(kFrame);
        EXPECT_TRUE(ref) << "only aparat stops a shot";
        touch(c, "aparat");
        EXPECT_TRUE(ref);  // still there until the frame ends
        w.frame(kFrame);
        EXPECT_FALSE(ref);
    }
}

TEST_F(Shots, PausedShotsNeitherMoveNorExpire) {
    Object& b = shot(false);
    Ref<Object> ref(&b);
    w.frame(kFrame);
    const float x = b.transform().position().x;
    w.setTimeScale(0);
    for (int i = 0; i < 50; ++i) w.frame(kFrame);
    EXPECT_TRUE(ref);
    EXPECT_FLOAT_EQ(b.transform().position().x, x);
    w.setTimeScale(1);
    EXPECT_LE(framesToLive(b), 4);
}

}  // namespace
}  // namespace sidearm
