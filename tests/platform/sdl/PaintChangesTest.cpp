// A window whose surface keeps the last frame paints only where the next one differs: the picture must
// come out the same, pixel for pixel, as painting the whole frame, and the part painted must be small
// when little changed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "host/Log.hpp"
#include "platform/DrawList.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
// Named, so that these helpers stay apart from other sources' in a unity build.
namespace paint_changes_test {
namespace {

constexpr int kW = 1280, kH = 720;

// A software renderer on a surface of its own, and its painter.
struct Screen {
    explicit Screen(Log& log)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
          r(SDL_CreateSoftwareRenderer(surface)),
          painter(std::make_unique<SdlPainter>(r, log)) {}
    ~Screen() {
        painter.reset();
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool samePixels(const Screen& o) const {
        SDL_RenderFlush(r);
        SDL_RenderFlush(o.r);
        return std::memcmp(surface->pixels, o.surface->pixels, static_cast<std::size_t>(surface->pitch) * kH) == 0;
    }
    SDL_Surface* surface;
    SDL_Renderer* r;
    std::unique_ptr<SdlPainter> painter;
};

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// Real scenes over many frames: the menu (a sliding sky, a bobbing figure, pulsing buttons) and a level.
TEST(PaintChanges, PaintsTheScenesFramesAsAWholePaintWouldPixelForPixel) {
    for (const char* scene : {"Menu", "b3"}) {
        SCOPED_TRACE(scene);
        World world{test::gameConfig()};
        world.loadSceneNow(scene);
        if (Camera* cam = world.mainCamera()) cam->setScreenSize({kW, kH});
        Screen kept(world.log()), whole(world.log());
        SceneWalk walk;
        DrawList before, now;
        walk.walk(world, {kW, kH}, before);
        kept.painter->paint(before);
        long partial = 0;
        for (int frame = 0; frame < 40; ++frame) {
            world.frame(1.0f / 60);
            walk.walk(world, {kW, kH}, now);
            const SDL_Rect part = kept.painter->paintChanges(before, now);
            partial += area(part) < static_cast<long>(kW) * kH;
            whole.painter->paint(now);
            ASSERT_TRUE(kept.samePixels(whole))
                << "frame " << frame << ", painted " << part.x << "," << part.y << " " << part.w << "x" << part.h;
            std::swap(before, now);
        }
        // The menu's figure now walks its floor while the sky slides, so the changed part spans most of
        // the screen on most frames; some frames still repaint only a part.
        if (std::string(scene) == "Menu") {
            EXPECT_GT(partial, 0) << "the menu repaints only what moves on some frames";
        }
    }
}

// Hand-made lists: each change paints its own neighbourhood, the same as a whole paint; a list of another
// length is painted whole, and the same list paints nothing.
TEST(PaintChanges, PaintsWhatOneCommandChangesAndAllWhenTheListsDoNotMatch) {
    Log log;
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->width = sheet->height = 2;
    sheet->frames.assign(2, std::vector<std::uint32_t>(4, 0x00FF00FFu));
    sheet->frames[1].assign(4, 0xFF0000FFu);
    const auto base = [&](DrawList& l, float boxX, Color text, int frame) {
        l.clear({0.1f, 0.2f, 0.3f, 1});
        l.rect({0, 0}, {kW, 100}, {0.5f, 0.5f, 0.5f, 1});
        l.rect({boxX, 300}, {40, 40}, {1, 0, 0, 0.5f}, {1, 1, 1, 1});
        l.label("Coins 120", 30, text, DrawList::Align::Center, {500, 500}, {200, 50});
        l.picture(sheet, frame, {1, 1, 1, 1});
        const Vec2 c[4] = {{900, 640}, {964, 640}, {964, 576}, {900, 576}}, uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        l.quad(c, uv);
    };
    struct Case {
        const char* what;
        float boxX;
        Color text;
        int frame;
        bool extra;
        long most;  // the largest part it may paint
    } cases[] = {
        {"nothing changed", 100, {1, 1, 1, 1}, 0, false, 0},
        {"a box moved", 130, {1, 1, 1, 1}, 0, false, 80 * 50},
        {"a label recoloured", 100, {1, 1, 0, 1}, 0, false, 220 * 70},
        {"a picture's frame", 100, {1, 1, 1, 1}, 1, false, 70 * 70},
        {"one more command", 100, {1, 1, 1, 1}, 0, true, static_cast<long>(kW) * kH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen kept(log), whole(log);
        DrawList before, now;
        base(before, 100, {1, 1, 1, 1}, 0);
        base(now, c.boxX, c.text, c.frame);
        if (c.extra) now.rect({10, 10}, {5, 5}, {0, 0, 1, 1});
        kept.painter->paint(before);
        const SDL_Rect part = kept.painter->paintChanges(before, now);
        whole.painter->paint(now);
        EXPECT_TRUE(kept.samePixels(whole));
        EXPECT_LE(area(part), c.most);
        if (c.most > 0) {
            EXPECT_GT(area(part), 0);
        }
    }
}

}  // namespace
}  // namespace paint_changes_test
}  // namespace sidearm
