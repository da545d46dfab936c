// Movement, facing, jumping, ground contact, zoom and the fall boundary of the soldier.
#include <gtest/gtest.h>

#include "SoldierRig.hpp"
#include "engine/InputState.hpp"
#include "engine/PhysicsWorld.hpp"
#include "host/BoxCollider.hpp"

namespace sidearm::playertest {
namespace {

// Gives each test its own soldier, already built and one frame old, so latches, the ground flag
// and the jump lock never leak from one test to the next.
class PlayerMovement : public ::testing::Test {
protected:
    SoldierRig rig;
    void SetUp() override {
        rig.build();
        rig.frames();  // first frame: the soldier takes its body and animator
    }
    // Reports a contact by calling the handler directly, so no collider or physics step is
    // involved. Each call makes a new object.
    Object& touch(const char* tag) {
        Object& o = rig.w.createObject(std::string("Touch_") + tag);
        o.setTag(tag);
        rig.p->onCollisionEnter(o);
        return o;
    }
    // Degrees about y: 180 is facing right, 0 is facing left.
    float yaw() const { return rig.soldier->transform().localEuler().y; }
};

// Tags are compared exactly, so "ground" in lower case does not count. Every row needs a fresh
// soldier because a ground flag once set stays until a jump.
TEST_F(PlayerMovement, OnlyGroundPiecesAllowAJump) {
    struct Case {
        const char* tag;
        bool ground;
    };
    for (Case c : {Case{"Ground", true}, Case{"aparat", true}, Case{"goldbox", true}, Case{"ground", false},
                   Case{"Enemy", false}, Case{"", false}}) {
        SCOPED_TRACE(c.tag);
        SoldierRig fresh;
        fresh.build();
        fresh.frames();
        Object& o = fresh.w.createObject("piece");
        o.setTag(c.tag);
        fresh.p->onCollisionEnter(o);
        EXPECT_EQ(fresh.p->isGround, c.ground);
        // A refused jump leaves the jump flag false, so the flag must follow the ground result.
        fresh.p->Bjump();
        EXPECT_EQ(fresh.p->jump, c.ground);
    }
}

TEST_F(PlayerMovement, NoJumpBeforeTheFirstGroundContact) {
    rig.p->Bjump();
    EXPECT_FALSE(rig.p->jump);
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));
}

TEST_F(PlayerMovement, JumpIsLockedForOneAndAHalfSecondsEvenAfterLanding) {
    touch("Ground");
    rig.body->setVelocity({3, 0});
    rig.p->Bjump();
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 15}));  // the horizontal speed is cancelled too
    EXPECT_TRUE(rig.p->jump);
    EXPECT_FALSE(rig.p->isGround);

    rig.frames(10);
    touch("Ground");  // landed, but the lock still holds
    // Cleared so that a jump wrongly let through would show as 15 and the refused one as 0.
    rig.body->setVelocity({0, 0});
    rig.p->Bjump();
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));

    // 10 + 70 frames of 0.02 s make 1.6 s. No new contact is reported here: the refused attempt
    // left the ground flag set, so the next jump needs only the lock to end.
    rig.frames(70);  // 1.6 s after the jump
    EXPECT_FALSE(rig.p->jump);
    rig.p->Bjump();
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 15}));
}

// On the ground again at each moment, the soldier may jump only once the lock has run out.
TEST_F(PlayerMovement, TheJumpLockRefusesAt1_45sAndAllowsAt1_55s) {
    // Jumps, waits the given number of 0.05 s frames and tells whether a second jump takes effect.
    // The counts 29 and 31 avoid 30, which would land on 1.5 s itself, where rounding could decide
    // the answer.
    auto jumpsAfter = [](int frames) {
        SoldierRig fresh;
        fresh.build();
        fresh.frames();
        Object& ground = fresh.w.createObject("Ground");
        ground.setTag("Ground");
        fresh.p->onCollisionEnter(ground);
        fresh.p->Bjump();
        for (int i = 0; i < frames; ++i) fresh.w.frame(0.05f);
        // Grounded again, so the lock is the only thing left that can refuse.
        fresh.p->onCollisionEnter(ground);
        fresh.body->setVelocity({0, 0});
        fresh.p->Bjump();
        return fresh.body->velocity() == Vec2{0, 15};
    };
    EXPECT_FALSE(jumpsAfter(29)) << "1.45 s after the jump";
    EXPECT_TRUE(jumpsAfter(31)) << "1.55 s after the jump";
}

TEST_F(PlayerMovement, WalkingOffALedgeKeepsOneJumpInHand) {
    touch("Ground");
    rig.p->Bright();
    rig.frames(30);  // nothing clears the flag but a jump
    EXPECT_TRUE(rig.p->isGround);
}

// The jump sets the horizontal speed to 0 but leaves the right latch on. The next update writes 7
// back to x and must not touch the upward 15.
TEST_F(PlayerMovement, JumpWhileLatchedRightRestoresTheWalkAtTheNextUpdate) {
    touch("Ground");
    rig.p->Bright();
    rig.frames();
    rig.p->Bjump();
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 15}));
    rig.frames();
    EXPECT_FLOAT_EQ(rig.body->velocity().x, 7);
    EXPECT_FLOAT_EQ(rig.body->velocity().y, 15);  // no gravity on the test body
}

// Turning right also flips the sign of the flash's x scale, -0.05 against 0.05. Each direction has
// to drop the other's latch, or the walk to the left would not reach -7.
TEST_F(PlayerMovement, TheLastDirectionWinsAndSetsFacingAndFlash) {
    rig.p->Bright();
    rig.frames();
    EXPECT_FLOAT_EQ(rig.body->velocity().x, 7);
    EXPECT_NEAR(yaw(), 180, 1e-3);
    EXPECT_EQ(rig.muzzle->transform().localScale(), (Vec3{-0.05f, 0.09f, 0.05f}));
    EXPECT_TRUE(rig.anim->getBool("run"));

    rig.p->Bleft();  // no stop in between
    rig.frames();
    EXPECT_FLOAT_EQ(rig.body->velocity().x, -7);
    EXPECT_NEAR(yaw(), 0, 1e-3);
    EXPECT_EQ(rig.muzzle->transform().localScale(), (Vec3{0.05f, 0.09f, 0.05f}));
}

TEST_F(PlayerMovement, WithNoLatchTheFacingStaysAndTheSoldierStands) {
    for (bool goRight : {true, false}) {
        SCOPED_TRACE(goRight ? "after right" : "after left");
        goRight ? rig.p->Bright() : rig.p->Bleft();
        rig.frames();
        rig.p->BdontMove();
        // Pushed by hand to show that the update itself brings x back to 0, not just the stop call
        // before it.
        rig.body->setVelocity({4, 0});
        rig.frames(3);
        EXPECT_NEAR(yaw(), goRight ? 180 : 0, 1e-3);
        EXPECT_FLOAT_EQ(rig.body->velocity().x, 0);  // no latch and no jump: standing still
        EXPECT_FALSE(rig.anim->getBool("run"));
    }
}

TEST_F(PlayerMovement, StopInMidAirCancelsBothSpeeds) {
    touch("Ground");
    rig.p->Bright();
    rig.p->Bjump();
    rig.frames(2);
    // Makes sure there is still an upward speed for the stop to cancel.
    ASSERT_GT(rig.body->velocity().y, 0);
    // The speeds are checked with no frame in between, so the stop has to act within the call.
    rig.p->BdontMove();
    EXPECT_EQ(rig.body->velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(rig.p->right);
    EXPECT_FALSE(rig.anim->getBool("run"));
}

// The limit is tested before the step, and a step is a whole 1 whatever the wheel's amount. So
// 15.5 may still go to 16.5, while 16 stays; likewise 10.5 goes to 9.5, and a wheel of -0.1 takes
// 12 to 13.
TEST_F(PlayerMovement, ScrollWheelZoomsWithinTenToSixteen) {
    struct Case {
        float size, wheel, expected;
    };
    for (Case c : {Case{15.5f, -1, 16.5f}, Case{16, -1, 16}, Case{10.5f, 1, 9.5f}, Case{10, 1, 10},
                   Case{12, 0, 12}, Case{12, -0.1f, 13}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " wheel " << c.wheel);
        rig.cam->orthographicSize = c.size;
        rig.w.inputState().setAxis("Mouse ScrollWheel", c.wheel);
        rig.frames();
        EXPECT_FLOAT_EQ(rig.cam->orthographicSize, c.expected);
    }
}

// The boundary itself is included: -19.9 costs nothing, -20 takes all 100. A refill does not move
// the soldier, so the next frame empties it again.
TEST_F(PlayerMovement, AtTheFallBoundaryHealthDropsToZeroEveryFrame) {
    rig.soldier->transform().setPosition({0, -19.9f, 0});
    rig.frames();
    EXPECT_EQ(PlayerStats::instance->curHealth(), 100);

    rig.soldier->transform().setPosition({0, -20, 0});
    rig.frames();
    EXPECT_EQ(PlayerStats::instance->curHealth(), 0);
    rig.p->HealthFull();
    rig.frames();
    EXPECT_EQ(PlayerStats::instance->curHealth(), 0);
}

// Stands outside the fixture because SetUp would already have built the rig with audio.
TEST(PlayerStart, MissingAudioManagerIsReportedAndTheGunStillWorks) {
    SoldierRig rig;
    rig.build(/*withAudio=*/false);
    rig.frames();
    EXPECT_TRUE(rig.logged(rig.errors, "PANIC! No audiomanager in scene."));
    rig.p->Fire();
    EXPECT_EQ(rig.p->ammo, 14);
}

// The one case where physics, not a direct call, reports the ground. The floor's top is at -3 +
// 0.5 = -2.5, so a soldier 1.6 tall rests with its centre at -1.7.
TEST(PlayerPhysics, LandingOnGroundAllowsAJump) {
    SoldierRig rig;
    rig.build();
    // The test body has no gravity by default, so both the world's pull and the body's scale are
    // set here.
    rig.w.physicsWorld().setGravity({0, -30});
    rig.body->gravityScale = 1;
    rig.soldier->add<BoxCollider>().size = {0.8f, 1.6f};
    Object& ground = rig.w.createObject("Ground");
    ground.setTag("Ground");
    ground.transform().setPosition({0, -3, 0});
    ground.add<Body>().type = BodyType::Static;
    ground.add<BoxCollider>().size = {20, 1};
    rig.w.runPendingCreation();

    rig.frames(60);
    ASSERT_TRUE(rig.p->isGround);
    rig.p->Bjump();
    // 0.1 s at 15 upward under a pull of 30 lifts it by about 1.5 - 0.15 = 1.35, from -1.7 to
    // about -0.35, well clear of the bound.
    rig.frames(5);
    EXPECT_GT(rig.soldier->transform().position().y, -1.5f);
}

}  // namespace
}  // namespace sidearm::playertest
