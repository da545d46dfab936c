// The on-screen controls never hide the soldier's path: over each level's recorded run, at every frame and
// at 16:9, 4:3 and 21:9, no drawn control's rectangle overlaps the soldier on screen, nor the finish flag
// once it is in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/BoxCollider.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Store.hpp"
#include "host/UIRect.hpp"
#include "platform/CanvasFit.hpp"
#include "platform/FrameDriver.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct Rect {
    Vec2 min, max;
    bool overlaps(const Rect& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

// An object's collider box on a screen, in pixels from the bottom left.
Rect onScreen(const Camera& cam, const Object& o) {
    const auto* box = o.get<BoxCollider>();
    const Vec2 half = box ? Vec2{box->size.x / 2, box->size.y / 2} : Vec2{0.5f, 0.5f};
    const Vec3 s = o.transform().lossyScale();
    const Vec3 c = o.transform().toWorld(box ? Vec3{box->offset.x, box->offset.y, 0} : Vec3{});
    const Vec2 a = cam.worldToScreen({c.x - half.x * std::fabs(s.x), c.y - half.y * std::fabs(s.y), c.z});
    const Vec2 b = cam.worldToScreen({c.x + half.x * std::fabs(s.x), c.y + half.y * std::fabs(s.y), c.z});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

struct Control {
    std::string path;
    Rect rect;
};

// Every control of play that draws on the canvas: a tap-anywhere layer without a picture hides nothing,
// and a panel's buttons (death, win, avenge, pause) go over the scene on purpose while the game waits.
std::vector<Control> controls(const World& world, const CanvasFit& fit) {
    std::vector<Control> out;
    world.forEachObject([&](Object& o) {
        auto* b = o.get<Button>();
        auto* r = o.get<UIRect>();
        auto* img = o.get<Image>();
        if (!b || !r || !img || !o.shown() || !b->enabled() || !r->enabled() || r->inWorld()) return;
        for (const Object* up = o.parent(); up; up = up->parent())
            if (up->name().find("Panel") != std::string::npos) return;
        const UIRect::Box box = r->box();
        out.push_back({o.path(), {fit.toScreen(box.min), fit.toScreen(box.min + box.size)}});
    });
    return out;
}

TEST(ControlsLayout, NoControlHidesTheSoldierOrTheFlagOverAnyLevelsRecordedRun) {
    const Vec2 screens[] = {{1280, 720}, {960, 720}, {1680, 720}};
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        World world{sidearm::test::gameConfig()};
        ASSERT_TRUE(world.loadSceneNow(scene));
        RunOptions options;
        options.headless = true;
        options.inputFile = std::string(SIDEARM_FIXTURES_DIR) + "/levels/" + scene + "-input.json";
        FrameDriver driver(world, options);
        ASSERT_EQ(driver.prepare(), 0);
        Object* soldier = world.findByTag("Player");
        Object* flag = world.findByTag("Finish");
        ASSERT_TRUE(soldier && flag);

        int faults = 0;
        while (world.store().read(kWinKey) == 0 && driver.clock() < 400 && faults < 3) {
            driver.frame(1.f / 60, {1280, 720});
            Camera* cam = world.mainCamera();
            if (!cam || !soldier->shown()) continue;
            const Vec2 played = cam->screenSize();
            const UIRect::Canvas canvas = world.canvas();
            for (Vec2 screen : screens) {
                cam->setScreenSize(screen);
                const CanvasFit fit(screen);
                world.setCanvas(fit.canvas());
                const Rect view{{0, 0}, screen};
                const Rect me = onScreen(*cam, *soldier), finish = onScreen(*cam, *flag);
                for (const Control& c : controls(world, fit)) {
                    if (c.rect.overlaps(me) && me.overlaps(view)) {
                        ADD_FAILURE() << c.path << " covers the soldier at " << driver.clock() << " s on " << screen.x << "x"
                                      << screen.y;
                        ++faults;
                    }
                    if (c.rect.overlaps(finish) && finish.overlaps(view)) {
                        ADD_FAILURE() << c.path << " covers the flag at " << driver.clock() << " s on " << screen.x << "x"
                                      << screen.y;
                        ++faults;
                    }
                }
            }
            cam->setScreenSize(played);  // the run itself goes on as recorded
            world.setCanvas(canvas);
        }
        EXPECT_EQ(world.store().read(kWinKey), n);
    }
}

}  // namespace
}  // namespace sidearm
