/*
 * Checks how a camera shake starts, moves the view and stops. Each test builds its own small
 * world, starts a shake with an amplitude and a length in seconds, then either calls the shake
 * step directly or advances frames by hand. Stopping sets the camera's local position to zero, so
 * the view ends at (5, 5, 0) and z going from -10 to 0 marks the stop.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "scenery/CameraShake.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// A rig whose camera hangs under a parent at (5, 5), so "the parent's origin" is visible.
struct ShakeRig {
    World world{sidearm::test::gameConfig()};
    Object* rigObject;
    Object* cameraObject;
    CameraShake* shake;
    ShakeRig() {
        world.startEmptyScene("b1");
        rigObject = &world.createObject("CameraRig");
        rigObject->transform().setPosition({5, 5, 0});
        cameraObject = &world.createObject("Main Camera", rigObject);
        cameraObject->add<Camera>();
        cameraObject->transform().setLocalPosition({0, 0, -10});
        shake = &world.createObject("Shaker").add<CameraShake>();
        // Runs the creation hooks, which is when the shake picks up its camera; the tests can then
        // use it before any frame has run.
        world.runPendingCreation();
    }
    Vec3 camera() const { return cameraObject->transform().position(); }
};

TEST(CameraShake, EmptyCameraIsFilledWithTheMainCamera) {
    ShakeRig rig;
    EXPECT_EQ(rig.shake->mainCam.get(), rig.cameraObject->get<Camera>());
}

TEST(CameraShake, EachStepMovesWithinTheAmplitudeFromWhereTheLastLeftOff) {
    ShakeRig rig;
    rig.shake->Shake(0.1f, 0.5f);
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        // Measured from the previous step, not from the start, because offsets add up and the
        // camera may wander further than 0.1 in total.
        const Vec3 before = rig.camera();
        rig.shake->DoShake();
        const Vec3 d = rig.camera() - before;
        EXPECT_LE(std::abs(d.x), 0.1f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 0.1f + 1e-5f);
        EXPECT_EQ(d.z, 0);
        widest = std::max({widest, std::abs(d.x), std::abs(d.y)});
    }
    EXPECT_GT(widest, 0.05f);  // the offsets spread over the whole range, not a sliver of it
}

TEST(CameraShake, RunsOnGameTimeAndEndsAtTheParentsOrigin) {
    ShakeRig rig;
    rig.shake->Shake(0.1f, 0.5f);
    rig.world.frame(1.f / 60);
    EXPECT_NE(rig.camera(), (Vec3{5, 5, -10}));
    // With the frame above this makes 36 frames, 0.6 s, which is past the 0.5 s length.
    for (int i = 0; i < 35; ++i) rig.world.frame(1.f / 60);
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));
    EXPECT_FALSE(rig.shake->isInvoking("DoShake"));
}

TEST(CameraShake, NoAmplitudeMovesNothingButStillStops) {
    ShakeRig rig;
    rig.shake->Shake(0, 0.1f);
    rig.world.frame(0.05f);
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, -10}));
    rig.world.frame(0.1f);
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));
}

TEST(CameraShake, FirstStopOfOverlappingShakesEndsThemAll) {
    ShakeRig rig;
    rig.shake->Shake(0.1f, 0.2f);
    rig.world.frame(0.05f);
    rig.shake->Shake(0.3f, 1.0f);
    EXPECT_EQ(rig.shake->amount(), 0.3f);
    rig.world.frame(0.1f);
    rig.world.frame(0.1f);  // past the first shake's end
    EXPECT_FALSE(rig.shake->isInvoking("DoShake"));
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));
    for (int i = 0; i < 5; ++i) rig.world.frame(0.1f);
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));  // no shaking after the first stop

    // The clock stands at 0.75 s and the second stop is due at 1.05 s, so the camera is displaced
    // to make that stop visible.
    rig.cameraObject->transform().setLocalPosition({1, 1, 1});
    for (int i = 0; i < 5; ++i) rig.world.frame(0.1f);  // the second stop comes due
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));
}

TEST(CameraShake, StandsStillWhileTheGameIsPaused) {
    ShakeRig rig;
    rig.shake->Shake(0.2f, 0.1f);
    rig.world.frame(0.02f);
    rig.world.setTimeScale(0);
    const Vec3 before = rig.camera();
    // Half a second of frames, five times the shake's length, yet none of it counts at time scale
    // 0.
    for (int i = 0; i < 10; ++i) rig.world.frame(0.05f);
    EXPECT_EQ(rig.camera(), before);
    rig.world.setTimeScale(1);
    for (int i = 0; i < 4; ++i) rig.world.frame(0.05f);
    EXPECT_EQ(rig.camera(), (Vec3{5, 5, 0}));
}

}  // namespace
}  // namespace sidearm
