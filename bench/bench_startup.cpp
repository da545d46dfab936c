// Cold start to the first frame: headless (World + scene load + first frame; target at most 20 ms)
// and in a window (audio device, World, scene load, window, renderer, first drawn and presented
// frame; target at most 150 ms). Without a display the window runs on SDL's offscreen driver; under
// Xvfb (xvfb-run -a) on X11.
//
// A virtual X server alone with this program starts afresh whenever its last client leaves, and answers
// the next one some 50 ms later: every start after the first waits for that in BM_WindowStartup. On a
// desktop other clients are always connected; BM_WindowStartupSharedDisplay stands one in for them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/AudioOut.hpp"
#include "engine/World.hpp"
#include "platform/Frontend.hpp"
#include "platform/headless/HeadlessFrontend.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/sdl/SdlFrontend.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;
using Clock = std::chrono::steady_clock;

// The game's test level: the soldier, the level's art, its UI and on-screen controls.
constexpr const char* kScene = "b1";

const bool kVideoChosen = [] {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    return true;
}();

void BM_HeadlessStartup(benchmark::State& state) {
    for (auto _ : state) {
        World world{sidearm::test::gameConfig()};
        world.loadSceneNow(kScene);
        RunOptions options;
        options.headless = true;
        options.frames = 1;
        HeadlessFrontend(world, options).runToEnd();
        benchmark::DoNotOptimize(world.frameCount());
    }
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond);

void windowStartups(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        std::string why;
        auto audio = SdlBackend().openAudio(why);
        WorldConfig config;
        config.audio = audio.get();
        auto world = std::make_unique<World>(sidearm::test::gameConfig(config));
        world->loadSceneNow(kScene);
        RunOptions options;
        auto window = std::make_unique<SdlFrontend>(*world, options);
        if (!window->open()) {
            state.SkipWithError("no window could open");
            break;
        }
        window->frame(1.0f / 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        window.reset();  // the teardown is not part of the start
        world.reset();
    }
}

void BM_WindowStartup(benchmark::State& state) { windowStartups(state); }
BENCHMARK(BM_WindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// An X connection of another program, held open around the starts (through libX11, as SDL reaches it).
class OtherClient {
public:
    OtherClient() {
        if (!std::getenv("DISPLAY") || !(x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))) return;
        if (auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"))) display_ = open(nullptr);
    }
    ~OtherClient() {
        if (display_)
            if (auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"))) close(display_);
        if (x11_) dlclose(x11_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    bool connected() const { return display_ != nullptr; }

private:
    void* x11_ = nullptr;
    void* display_ = nullptr;
};

void BM_WindowStartupSharedDisplay(benchmark::State& state) {
    OtherClient other;
    if (!other.connected()) {
        state.SkipWithError("no X display to share");
        for (auto _ : state) {
        }
        return;
    }
    windowStartups(state);
}
BENCHMARK(BM_WindowStartupSharedDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
