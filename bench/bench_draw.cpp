// Drawing a level at 1280x720 with its sprites from sheets and its backdrop's parallax layers: the scene
// walk and the painter together, per frame (target: at most 2 ms with SDL's software renderer). The
// baseline is the same painter clearing the same surface with nothing on it. The level is the one with the
// most drawn sprites after a few seconds of play; the camera and the layers move a little every frame.
// BM_DrawLevelWindow paints the same through a window's renderer where a display exists (under Xvfb
// that is the GL renderer on a software rasteriser).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/World.hpp"
#include "flow/LevelCatalogue.hpp"
#include "host/Camera.hpp"
#include "host/Log.hpp"
#include "host/Sprite.hpp"
#include "platform/DrawList.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr int kW = 1280, kH = 720;

int spritesIn(const World& world) {
    int n = 0;
    world.forEachObject([&](Object& o) { n += o.shown() && o.get<Sprite>() != nullptr; });
    return n;
}

// The level with the most shown sprites, loaded and run for two seconds.
std::string heaviestLevel() {
    static const std::string name = [] {
        std::string best;
        int most = -1;
        for (int n = 1; n <= kLevelCount; ++n) {
            World world{sidearm::test::gameConfig()};
            world.loadSceneNow(levelSceneName(n));
            for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
            if (const int s = spritesIn(world); s > most) most = s, best = levelSceneName(n);
        }
        return best;
    }();
    return name;
}

void drawFrames(benchmark::State& state, SDL_Renderer* r, bool empty) {
    World world{sidearm::test::gameConfig()};
    world.loadSceneNow(heaviestLevel());
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    SdlPainter painter(r, world.log());
    SceneWalk walk;
    DrawList list;
    Camera* cam = world.mainCamera();
    Object* rig = cam ? cam->object().parent() : nullptr;
    long frame = 0;
    for (auto _ : state) {
        // Sway the camera rig so the parallax layers slide and every frame is drawn afresh.
        if (rig) {
            Vec3 p = rig->transform().position();
            p.x += (frame++ % 120 < 60) ? 0.1f : -0.1f;
            rig->transform().setPosition(p);
        }
        state.PauseTiming();
        world.frame(1.0f / 60);
        state.ResumeTiming();
        if (empty)
            list.clear(Color{0, 0, 0, 1});
        else
            walk.walk(world, {kW, kH}, list);
        painter.paint(list);
        SDL_RenderFlush(r);
    }
    state.counters["sprites"] = spritesIn(world);
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.SetLabel(heaviestLevel());
}

void software(benchmark::State& state, bool empty) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    drawFrames(state, r, empty);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

void BM_DrawLevelSoftware(benchmark::State& state) { software(state, false); }
BENCHMARK(BM_DrawLevelSoftware)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ClearOnlySoftware(benchmark::State& state) { software(state, true); }
BENCHMARK(BM_ClearOnlySoftware)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_DrawLevelWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        for (auto _ : state) {
        }
        return;
    }
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        state.SkipWithError("no accelerated renderer");
        for (auto _ : state) {
        }
    } else {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(r, &info);
        drawFrames(state, r, false);
        state.SetLabel(heaviestLevel() + " " + info.name);
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
}
BENCHMARK(BM_DrawLevelWindow)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
