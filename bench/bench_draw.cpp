// Drawing a level at 1280x720 with its sprites from sheets and its backdrop's parallax layers: the scene
// walk and the painter together, per frame (target: at most 2 ms with SDL's software renderer), with
// the draw calls and texture switches a frame takes as counters. The
// baseline is the same painter clearing the same surface with nothing on it. The level is the one with the
// most drawn sprites after a few seconds of play; the camera and the layers move a little every frame.
// BM_DrawLevelWindow paints the same through a window's renderer where a display exists (under Xvfb
// that is the GL renderer on a software rasteriser), present included; BM_DrawWindowSoftware is the
// window as it runs without a graphics device: software, painted straight into the window's surface,
// only the changed parts, presented. The software benchmarks paint straight into their surface, as the
// window does.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/World.hpp"
#include "game/LevelCatalogue.hpp"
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

// How a frame reaches the screen: painted whole, or (a window's software renderer, whose surface keeps
// the last frame) only where it changed; presented or only flushed.
struct Show {
    bool changesOnly = false, present = false;
};

void drawFrames(benchmark::State& state, SDL_Renderer* r, bool empty, const std::string& scene = heaviestLevel(), Show show = {},
                SDL_Surface* straight = nullptr) {
    World world{sidearm::test::gameConfig()};
    world.loadSceneNow(scene);
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    SdlPainter painter(r, world.log());
    painter.setSurface(straight);
    SceneWalk walk;
    DrawList list, shown;
    Camera* cam = world.mainCamera();
    // A level's camera rig sways so the parallax layers slide and every frame is drawn afresh; the menu
    // keeps still, as it does on screen.
    Object* rig = cam && scene != "Menu" ? cam->object().parent() : nullptr;
    long frame = 0;
    double draws = 0, switches = 0;
    for (auto _ : state) {
        if (rig) {
            Vec3 p = rig->transform().position();
            p.x += (frame % 120 < 60) ? 0.1f : -0.1f;
            rig->transform().setPosition(p);
        }
        ++frame;
        state.PauseTiming();
        world.frame(1.0f / 60);
        state.ResumeTiming();
        if (empty)
            list.clear(Color{0, 0, 0, 1});
        else
            walk.walk(world, {kW, kH}, list);
        if (show.changesOnly && frame > 1)
            painter.paintChanges(shown, list);
        else
            painter.paint(list);
        std::swap(list, shown);
        if (show.present)
            SDL_RenderPresent(r);
        else
            SDL_RenderFlush(r);
        draws += static_cast<double>(painter.lastFrame().draws);
        switches += static_cast<double>(painter.lastFrame().textureSwitches);
    }
    state.counters["sprites"] = spritesIn(world);
    state.counters["commands"] = static_cast<double>(shown.commands().size());
    // A figure of the frame's work that holds on every renderer and device.
    state.counters["draw_calls"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    state.counters["texture_switches"] = benchmark::Counter(switches, benchmark::Counter::kAvgIterations);
    state.SetLabel(scene);
}

void software(benchmark::State& state, bool empty) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    drawFrames(state, r, empty, heaviestLevel(), {}, surface);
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
        drawFrames(state, r, false, heaviestLevel(), {false, true});
        state.SetLabel(heaviestLevel() + " " + info.name);
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
}
BENCHMARK(BM_DrawLevelWindow)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// What the window pays a frame where it takes SDL's software renderer (no graphics device): painted
// where it changed and presented into the window, for the menu (0) and the heaviest level (1).
void BM_DrawWindowSoftware(benchmark::State& state) {
    const std::string scene = state.range(0) == 0 ? "Menu" : heaviestLevel();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        for (auto _ : state) {
        }
        return;
    }
    // As the window takes it: the surface in memory, not a GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kW, kH, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        state.SkipWithError("no software renderer for a window");
        for (auto _ : state) {
        }
    } else {
        drawFrames(state, r, false, scene, {true, true}, SDL_GetWindowSurface(w));
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
}
BENCHMARK(BM_DrawWindowSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
