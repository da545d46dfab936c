// Background layers sliding with the camera by depth, and the scrolling texture offset.
#include <gtest/gtest.h>

#include <string>

#include "host/Camera.hpp"
#include "host/Log.hpp"
#include "host/Sprite.hpp"
#include "scenery/BackgroundAnim.hpp"
#include "scenery/Parallaxing.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct ParallaxRig {
    test::TestWorld t;
    Object* cam;
    Parallaxing* parallax;
    std::vector<Object*> layers;
    explicit ParallaxRig(std::initializer_list<float> depths, float smoothing = 1) {
        cam = &t.object("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        cam->add<Camera>();
        for (float z : depths) {
            Object& l = t.object("Layer" + std::to_string(layers.size()));
            l.transform().setPosition({5, 2, z});
            layers.push_back(&l);
        }
        Object& p = t.object("Backdrop");
        parallax = &p.add<Parallaxing>();
        for (Object* l : layers) parallax->backgrounds.push_back(l);
        parallax->smoothing = smoothing;
        t.start();
        t.step();  // first frame: scales and the camera's place
    }
    void moveCamera(Vec3 by) { cam->transform().setPosition(cam->transform().position() + by); }
};

TEST(Parallaxing, EachLayerShiftsByCameraMovementTimesDepthTimesTheEasedStep) {
    const struct {
        float smoothing, dt;
        float camDx;
        float depth;
        float expectedDx;
    } cases[] = {
        {1, 1.f / 60, 6, 10, 6 * 10 / 60.f},  // the partial step: what t leaves out is lost
        {1, 1.f / 60, 6, -4, -6 * 4 / 60.f},  // a layer in front of the plane moves against the camera
        {1, 1.f / 60, 6, 0, 0},               // depth 0 never moves
        {60, 1.f / 60, 6, 0.5f, 3},           // smoothing x dt = 1: the whole shift in one frame
        {500, 1.f / 60, 6, 0.5f, 3},          // and never more
        {-3, 1.f / 60, 6, 0.5f, 0},           // below 0 gives no step
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "smoothing " << c.smoothing << " depth " << c.depth);
        ParallaxRig rig({c.depth}, c.smoothing);
        rig.moveCamera({c.camDx, 3, 0});  // the vertical part never moves a layer
        rig.t.step(1, c.dt);
        const Vec3 p = rig.layers[0]->transform().position();
        EXPECT_NEAR(p.x, 5 + c.expectedDx, 1e-5f);
        EXPECT_EQ(p.y, 2);
        EXPECT_EQ(p.z, c.depth);
    }
}

TEST(Parallaxing, ScalesAreTakenOnceAndAPausedFrameForgetsItsMovement) {
    ParallaxRig rig({0.5f}, 1000);
    EXPECT_EQ(rig.parallax->scales(), (std::vector<float>{-0.5f}));
    rig.layers[0]->transform().setPosition({5, 2, 0.9f});  // a later depth change is not picked up
    rig.moveCamera({4, 0, 0});
    rig.t.step(1, 0);  // paused: t is 0
    EXPECT_FLOAT_EQ(rig.layers[0]->transform().position().x, 5);
    rig.t.step();  // the camera has not moved since the paused frame
    EXPECT_FLOAT_EQ(rig.layers[0]->transform().position().x, 5);
    rig.moveCamera({2, 0, 0});
    rig.t.step();
    EXPECT_FLOAT_EQ(rig.layers[0]->transform().position().x, 6);  // with the first frame's depth
}

TEST(Parallaxing, UnsetAndRemovedLayersAreSkippedWithOneWarning) {
    test::TestWorld t;
    Object& cam = t.object("Main Camera");
    cam.add<Camera>();
    Object& kept = t.object("Kept");
    kept.transform().setPosition({0, 0, 0.5f});
    Object& gone = t.object("Gone");
    auto& p = t.object("Backdrop").add<Parallaxing>();
    p.smoothing = 1000;
    p.backgrounds = {nullptr, &kept, &gone, nullptr};
    t.start();
    t->remove(gone);
    t.step();
    t.step();
    cam.transform().setPosition({2, 0, 0});
    t.step();
    EXPECT_FLOAT_EQ(kept.transform().position().x, 1);
    ASSERT_EQ(t.log().count(LogLevel::Warning), 1);
    EXPECT_NE(t.log().lines()[0].text.find("2 of 4 background layers are not set"), std::string::npos) << t.log().lines()[0].text;
}

TEST(Parallaxing, AnEmptyListOrAStillCameraMovesNothing) {
    ParallaxRig empty({});
    empty.moveCamera({3, 0, 0});
    empty.t.step();
    EXPECT_EQ(empty.t.log().count(LogLevel::Warning), 0);

    ParallaxRig rig({0.5f, 2}, 1000);
    for (int i = 0; i < 10; ++i) {
        rig.moveCamera({0, 1, 0});
        rig.t.step();
    }
    for (Object* l : rig.layers) EXPECT_EQ(l->transform().position().x, 5);
}

TEST(BackgroundAnim, OffsetFollowsTheGameClockWrappedIntoOneRepeat) {
    test::TestWorld t;
    Object& sky = t.object("Sky");
    auto& sprite = sky.add<Sprite>();
    auto& anim = sky.add<BackgroundAnim>();
    t.start();
    t.stepFor(3);  // 1.5 repeats at the default 0.5 per second
    EXPECT_NEAR(sprite.textureOffset.y, 0.5f, 1e-4f);
    EXPECT_EQ(sprite.textureOffset.x, 0);
    t.stepFor(7);  // 10 s: a whole number of repeats shows the picture as it started
    EXPECT_NEAR(sprite.textureOffset.y, 0, 1e-4f);

    t->setTimeScale(0);  // paused: the clock and the offset stand
    const float held = sprite.textureOffset.y;
    t.step(30);
    EXPECT_EQ(sprite.textureOffset.y, held);
    t->setTimeScale(1);

    anim.speed = -0.25f;  // backwards still lands in 0..1
    t.stepFor(1);
    EXPECT_GE(sprite.textureOffset.y, 0);
    EXPECT_LT(sprite.textureOffset.y, 1);
}

TEST(BackgroundAnim, FarAlongTheScrollTheOffsetStillMovesSmoothly) {
    // A thousand repeats in: a float offset of game time x speed would move in steps of a
    // thousandth of the texture here, so a frame of a microsecond would jump or stand.
    test::TestWorld t;
    Object& sky = t.object("Sky");
    auto& sprite = sky.add<Sprite>();
    sky.add<BackgroundAnim>().speed = 100.37f;
    t.start();
    t.step(1, 10);
    const float a = sprite.textureOffset.y;
    t.step(1, 1e-5f);
    const float b = sprite.textureOffset.y;
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1);
    EXPECT_NEAR(b - a, 100.37f * 1e-5f, 1e-5f);
}

}  // namespace
}  // namespace sidearm
