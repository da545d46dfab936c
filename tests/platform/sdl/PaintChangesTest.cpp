// A window whose surface keeps the last frame paints only where the next one differs: the picture must
// come out the same, pixel for pixel, as painting the whole frame, and the part painted must be small
// when little changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

// A software renderer on a surface of its own, and its painter; straight: the painter draws into the
// surface itself, as a window's does.
struct Screen {
    explicit Screen(Log& log, bool straight = false)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
          r(SDL_CreateSoftwareRenderer(surface)),
          painter(std::make_unique<SdlPainter>(r, log)) {
        if (straight) painter->setSurface(surface);
    }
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

// Real scenes over many frames: the menu (a sliding sky, a bobbing figure, pulsing buttons) and levels
// (a scrolling backdrop), through the renderer and straight into the surface.
TEST(PaintChanges, PaintsTheScenesFramesAsAWholePaintWouldPixelForPixel) {
    for (const bool straight : {false, true})
        for (const char* scene : {"Menu", "b3", "b20"}) {
            SCOPED_TRACE(std::string(scene) + (straight ? " straight" : " through the renderer"));
            World world{test::gameConfig()};
            world.loadSceneNow(scene);
            if (Camera* cam = world.mainCamera()) cam->setScreenSize({kW, kH});
            Screen kept(world.log(), straight), whole(world.log(), straight);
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
    for (const bool straight : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (straight ? " straight" : ""));
            Screen kept(log, straight), whole(log, straight);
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

// Two changes far apart (a figure low on the screen, a strip along its top) are painted as two parts:
// the bounds span both, yet what is painted, and so the cost, stays a fraction of them.
TEST(PaintChanges, PaintsChangesFarApartAsPartsOfTheirOwn) {
    Log log;
    const auto scene = [&](DrawList& l, float shift) {
        l.clear({0.1f, 0.2f, 0.3f, 1});
        l.rect({-200 + shift, 0}, {kW + 400, 60}, {0.6f, 0.7f, 0.9f, 1});
        l.rect({300, 200}, {600, 200}, {0, 0, 0, 0.35f});
        l.rect({600 + shift, 560}, {40, 100}, {0.9f, 0.4f, 0.2f, 1});
    };
    Screen kept(log, true), whole(log, true);
    DrawList before, now;
    scene(before, 0);
    scene(now, 3);
    kept.painter->paint(before);
    const long drawsWhole = (whole.painter->paint(now), whole.painter->lastFrame().draws);
    const SDL_Rect bounds = kept.painter->paintChanges(before, now);
    EXPECT_TRUE(kept.samePixels(whole));
    EXPECT_GT(area(bounds), static_cast<long>(kW) * 600) << "the bounds reach from the strip to the figure";
    // Each part: its clear, and the strip or the figure; the translucent panel between them is not painted.
    EXPECT_EQ(kept.painter->lastFrame().draws, 4);
    EXPECT_EQ(drawsWhole, 4);
}

// Painting straight into the surface looks as painting through the renderer does: over frames of the
// menu and a level, every pixel within a few levels of the renderer's (which rounds its blending
// otherwise, and blends a text's shadow and glyphs one after the other).
TEST(PaintChanges, PaintsStraightIntoTheSurfaceAsTheRendererDoes) {
    for (const char* scene : {"Menu", "b20"}) {
        SCOPED_TRACE(scene);
        World world{test::gameConfig()};
        world.loadSceneNow(scene);
        if (Camera* cam = world.mainCamera()) cam->setScreenSize({kW, kH});
        Screen straight(world.log(), true), renderer(world.log());
        SceneWalk walk;
        DrawList list;
        for (int frame = 0; frame < 30; ++frame) {
            world.frame(1.0f / 60);
            if (frame % 10 != 9) continue;
            walk.walk(world, {kW, kH}, list);
            straight.painter->paint(list);
            renderer.painter->paint(list);
            SDL_RenderFlush(straight.r);
            SDL_RenderFlush(renderer.r);
            int most = 0;
            const auto* a = static_cast<const Uint8*>(straight.surface->pixels);
            const auto* b = static_cast<const Uint8*>(renderer.surface->pixels);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW * 4; ++x) {
                    if (x % 4 == 3) continue;  // the alpha byte: both keep the screen opaque
                    most = std::max(most, std::abs(a[y * straight.surface->pitch + x] - b[y * renderer.surface->pitch + x]));
                }
            EXPECT_LE(most, 8) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace paint_changes_test
}  // namespace sidearm
