// The shipped levels as a player meets them: each is wired to its HUD and can be finished in
// principle, no enemy stands past the flag or starts in a hazard, a soldier who stands still dies from
// the third level on, the second level's opening hands the camera and the HUD back, and a level
// removes the menu's banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "enemies/EnemySolider.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/BoxCollider.hpp"
#include "host/Camera.hpp"
#include "host/Log.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "scenery/AnimationController.hpp"
#include "scenery/Camera2DFollow.hpp"
#include "scenery/CameraFollows.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Every test here steps the world by this much, so one second is 50 frames.
constexpr float kStep = 0.02f;

// Unlike a fixture that loads in its constructor, this one leaves the load to the test, so the
// sink is in place first and catches what the load itself logs. Error lines go into both lists;
// lines keeps every level in the order logged.
struct Level {
    World world{sidearm::test::gameConfig()};
    std::vector<std::string> errors, lines;
    Level() {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        world.log().addSink([this](LogLevel l, std::string_view t) {
            lines.emplace_back(t);
            if (l == LogLevel::Error) errors.emplace_back(t);
        });
    }
    void seconds(float s) {
        // Rounds to the nearest frame count, as the division by 0.02 need not come out whole: 5.5
        // s gives 275 frames and 4.1 s gives 205.
        for (int i = 0, n = static_cast<int>(s / kStep + 0.5f); i < n; ++i) world.frame(kStep);
    }
};

TEST(LevelScenes, EveryLevelIsWiredAndItsFinishLiesAheadInView) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        // A new World for each level keeps errors and state of one level out of the next.
        Level l;
        ASSERT_TRUE(l.world.loadSceneNow(scene));
        l.seconds(5.5f);  // past b2's opening, which hides the main camera
        EXPECT_TRUE(l.errors.empty()) << l.errors.front();

        Object* soldier = l.world.findByTag("Player");
        ASSERT_NE(soldier, nullptr);
        auto* player = soldier->get<Player>();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->statusIndicator && player->DeathPanel && player->WinPanel && player->EndGame);
        EXPECT_TRUE(player->stats && player->ammoText && player->reloadText && player->mayinText);
        EXPECT_TRUE(player->isGround) << "the soldier starts above solid ground";
        ASSERT_TRUE(GameMaster::gm);
        EXPECT_TRUE(GameMaster::gm->cameraShake);
        EXPECT_TRUE(AudioManager::instance);

        Object* finish = l.world.findByTag("Finish");
        ASSERT_NE(finish, nullptr);
        const float start = soldier->transform().position().x, goal = finish->transform().position().x;
        // The finish must be more than 20 units to the right of the start, so a level can't be won
        // on the spot.
        EXPECT_GT(goal, start + 20);

        // With the camera at its right bound the finish is on screen (16:9, orthographic size = half height).
        Object* cam = l.world.findByTag("MainCamera");
        ASSERT_TRUE(cam && cam->parent());
        auto* view = cam->get<Camera>();
        ASSERT_TRUE(view);
        // A camera rig carries one of two follow components. With this one the side bounds checked
        // below don't exist, so the loop goes on to the next level after checking the floor.
        if (auto* ahead = cam->parent()->get<Camera2DFollow>()) {
            // The look-ahead follow has no side bounds; its floor must still show the soldier's ground.
            EXPECT_LT(ahead->yPosBoundary, soldier->transform().position().y + view->orthographicSize / 2);
            continue;
        }
        auto* follow = cam->parent()->get<CameraFollows>();  // the follow moves the camera's rig
        ASSERT_TRUE(follow);
        // The multiplication runs first and in float, so 16 / 9 is never an integer division: a
        // size of 4.5 gives a half width of 8.
        const float halfWidth = view->orthographicSize * 16 / 9;
        EXPECT_LT(std::abs(goal - follow->maxXAndY.x), halfWidth);
        // At its left bound the camera may be at most half a screen right of the start, or the
        // soldier would begin off screen.
        EXPECT_LE(follow->minXAndY.x, start + halfWidth);
        EXPECT_LT(follow->minXAndY.x, follow->maxXAndY.x);
    }
}

TEST(LevelScenes, NoSoldierStandsPastTheFlagOrStartsInAHazard) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        Level l;
        ASSERT_TRUE(l.world.loadSceneNow(scene));
        const float flag = l.world.findByTag("Finish")->transform().position().x;
        // No frame is run here, so hazards and enemies are compared where the scene places them,
        // before anything can walk.
        std::vector<Object*> hazards;
        for (const char* tag : {"diken", "lav", "lazer"})
            for (Object* h : l.world.findAllByTag(tag)) hazards.push_back(h);
        l.world.forEachObject([&](Object& o) {
            if (!o.get<EnemySolider>()) return;
            const Vec3 at = o.transform().position();
            EXPECT_LT(at.x, flag) << o.name() << " guards past the flag, where the win comes first";
            for (Object* h : hazards) {
                const auto* box = h->get<BoxCollider>();
                const Vec3 c = h->transform().position(), k = h->transform().lossyScale();
                // Half the scaled box, widened by 0.4 and heightened by 0.9 as room for the
                // soldier. The scale is made positive because a mirrored object has a negative
                // one: width 2 at scale -1.5 gives 1.5 + 0.4 = 1.9.
                const float halfW = box->size.x * std::abs(k.x) / 2 + 0.4f, halfH = box->size.y * std::abs(k.y) / 2 + 0.9f;
                // Boxes overlap only when both distances are within the limits, so an enemy high
                // above a hazard passes. Rotation isn't considered.
                EXPECT_FALSE(std::abs(at.x - c.x) < halfW && std::abs(at.y - c.y) < halfH)
                    << o.name() << " starts in " << h->name();
            }
        });
    }
}

TEST(LevelScenes, ASoldierWhoStandsStillDiesWithinAMinuteFromTheThirdLevelOn) {
    for (int n = 3; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        Level l;
        ASSERT_TRUE(l.world.loadSceneNow(scene));
        Object* death = l.world.findByTag("GM")->findChild("DeathPanel");
        // At most about 3000 frames, which is a minute at this step. The loop stops as soon as the
        // panel shows, so a quick death keeps the test short.
        for (int i = 0; i < 60 / kStep && !death->shownSelf(); ++i) l.world.frame(kStep);
        EXPECT_TRUE(death->shownSelf());
    }
}

TEST(LevelScenes, TheSecondLevelsOpeningHidesTheHudForFiveSecondsThenHandsItBack) {
    Level l;
    ASSERT_TRUE(l.world.loadSceneNow("b2"));
    Object* controller = l.world.findByTag("AnimationController");
    ASSERT_NE(controller, nullptr);
    auto* opening = controller->get<AnimationController>();
    ASSERT_NE(opening, nullptr);
    ASSERT_TRUE(opening->anim);
    ASSERT_EQ(opening->ui.size(), AnimationController::kHiddenUi);
    ASSERT_TRUE(opening->mainCam && opening->animCam && opening->intikamPanel);
    auto hudShown = [&] {
        // An empty reference counts as hidden, so a HUD entry that was destroyed during the
        // opening would lower the count instead of crashing.
        return std::count_if(opening->ui.begin(), opening->ui.end(), [](const Ref<Object>& o) { return o && o->shownSelf(); });
    };

    l.seconds(1);
    EXPECT_EQ(hudShown(), 0);
    EXPECT_EQ(l.world.mainCamera(), opening->animCam->get<Camera>());
    EXPECT_FALSE(opening->mainCam->shownSelf());

    // 1 + 4.1 gives 5.1 s, just past the five-second opening. All seven HUD parts must be back and
    // the world's main camera must be the level's own again.
    l.seconds(4.1f);
    EXPECT_EQ(hudShown(), 7);
    EXPECT_EQ(l.world.mainCamera(), opening->mainCam->get<Camera>());
    EXPECT_FALSE(opening->animCam->shownSelf());
    EXPECT_TRUE(l.errors.empty()) << l.errors.front();

    // The marker stands where the soldier could not have reached in the opening's five seconds.
    Object* marker = l.world.findByTag("anim");
    ASSERT_NE(marker, nullptr);
    // The distance must be more than 35 units, five seconds at 7 units a second.
    EXPECT_GT(marker->transform().position().x - l.world.findByTag("Player")->transform().position().x, 5 * 7.f);
}

TEST(LevelScenes, ALevelRemovesTheBannerTheMenuPutUp) {
    Level l;
    ASSERT_TRUE(l.world.loadSceneNow("Menu"));
    l.seconds(0.1f);
    // The banner is seen through its log line, matched in full. This is an ASSERT because the
    // removal checked later would prove nothing if no banner had been put up.
    ASSERT_NE(std::find(l.lines.begin(), l.lines.end(), "Banner Oluşturuluyor: Menu"), l.lines.end());
    EXPECT_TRUE(l.world.findByName("Rewarded"));
    // The second scene loads into the same World, so the menu's banner is still up when the level
    // starts.
    ASSERT_TRUE(l.world.loadSceneNow("b3"));
    l.seconds(0.1f);
    EXPECT_NE(std::find(l.lines.begin(), l.lines.end(), "Banner Yok Ediliyor."), l.lines.end());
}

}  // namespace
}  // namespace sidearm
