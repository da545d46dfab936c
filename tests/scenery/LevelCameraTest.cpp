// The shipped levels' camera rigs: the follow moves a rig and the shaken camera hangs under it, so
// the end of a shake puts the view back where the follow has it, never at the world's origin.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Camera.hpp"
#include "player/PlayerStats.hpp"
#include "scenery/Camera2DFollow.hpp"
#include "scenery/CameraFollows.hpp"
#include "scenery/CameraShake.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(LevelCamera, AShakeInEveryLevelEndsWhereTheFollowHasTheView) {
    constexpr float kStep = 0.02f;
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        World world{sidearm::test::gameConfig()};
        ASSERT_TRUE(world.loadSceneNow(scene));
        for (int i = 0; i < 300; ++i) world.frame(kStep);  // past b2's opening

        ASSERT_TRUE(GameMaster::gm && GameMaster::gm->cameraShake);
        CameraShake& shake = *GameMaster::gm->cameraShake;
        Camera* view = world.mainCamera();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(shake.mainCam.get(), view) << "the level's own camera is the shaken one";
        Object* rig = view->object().parent();
        ASSERT_NE(rig, nullptr) << "the camera hangs under the object the follow moves";
        ASSERT_TRUE(rig->get<CameraFollows>() || rig->get<Camera2DFollow>()) << "a follow on the rig";

        // The soldier stands still, so the follow holds the rig where it is.
        const Vec3 before = view->object().transform().position();
        shake.Shake(0.3f, 0.2f);
        world.frame(kStep);
        EXPECT_NE(view->object().transform().position(), before);
        for (int i = 0; i < 25; ++i) world.frame(kStep);
        EXPECT_EQ(view->object().transform().position(), rig->transform().position());
        EXPECT_EQ(view->object().transform().position(), before);

        // And the view still goes where the soldier goes.
        Object* soldier = world.findByTag("Player");
        ASSERT_NE(soldier, nullptr);
        soldier->transform().setPosition(soldier->transform().position() + Vec3{12, 0, 0});
        for (int i = 0; i < 50; ++i) world.frame(kStep);
        EXPECT_GT(view->object().transform().position().x, before.x + 8);
    }
}

}  // namespace
}  // namespace sidearm
