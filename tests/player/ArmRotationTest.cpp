// Aiming the arm at the pointer through the main camera.
#include <gtest/gtest.h>

#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "player/ArmRotation.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct Aim {
    World w{sidearm::test::gameConfig()};
    Camera* cam;
    Object* soldier;
    Object* arm;
    ArmRotation* rot;
    Aim(int offset) {
        w.startEmptyScene("t");
        auto& camObj = w.createObject("Camera");
        camObj.transform().setPosition({0, 0, -10});
        cam = &camObj.add<Camera>();
        cam->orthographicSize = 12;
        soldier = &w.createObject("Player");
        soldier->transform().setPosition({3, 1, 0});
        soldier->transform().setLocalEuler({0, 180, 0});  // facing right: the arm must not mirror the aim
        arm = &w.createObject("Arm", soldier);
        arm->transform().setLocalPosition({0.3f, 0.5f, 0});
        rot = &arm->add<ArmRotation>();
        rot->rotationOffset = offset;
        w.runPendingCreation();
    }
    Vec2 armOnScreen() const { return cam->worldToScreen(arm->transform().position()); }
    /// Aim at a screen point dx, dy pixels from the arm, one frame.
    Quat aimAt(Vec2 d) {
        w.inputState().setPointer(armOnScreen() + d);
        w.frame(0.02f);
        return arm->transform().rotation();
    }
};

void expectRotation(Quat got, float zDegrees) {
    const Vec3 dir = got.rotate({1, 0, 0}), want = Quat::aboutZ(zDegrees).rotate({1, 0, 0});
    EXPECT_NEAR(dir.x, want.x, 1e-4);
    EXPECT_NEAR(dir.y, want.y, 1e-4);
    EXPECT_NEAR(dir.z, 0, 1e-4);  // no turn about x or y in the world
}

TEST(ArmRotation, PointsAtThePointerInWorldSpaceLessTheOffset) {
    struct Case {
        Vec2 d;
        int offset;
        float z;
    };
    for (Case c : {Case{{100, 0}, 0, 0}, Case{{0, 50}, 0, 90}, Case{{-80, 0}, 0, 180}, Case{{40, 40}, 0, 45},
                   Case{{0, 50}, 30, 60}, Case{{0, -50}, -10, -80}}) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y << " offset " << c.offset);
        Aim aim(c.offset);
        expectRotation(aim.aimAt(c.d), c.z);
    }
}

TEST(ArmRotation, PointerOnTheArmGivesMinusTheOffset) {
    Aim aim(25);
    expectRotation(aim.aimAt({0, 0}), -25);
}

}  // namespace
}  // namespace sidearm
