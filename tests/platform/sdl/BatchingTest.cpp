// Batched painting (a GPU renderer's way: triangles, one call per run of one texture) shows the same
// picture as the copies of pictures drawn at their size, within the renderers' rounding of edges, in
// far fewer calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/World.hpp"
#include "host/Camera.hpp"
#include "platform/DrawList.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
// Named, so that these helpers stay apart from other sources' in a unity build.
namespace batching_test {
namespace {

constexpr int kW = 1280, kH = 720;

struct Painted {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SdlPainter::Calls calls;
    ~Painted() { SDL_FreeSurface(surface); }
    Painted() = default;
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;
};

void paintInto(Painted& out, World& world, const DrawList& list, bool batching) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.surface);
    {
        SdlPainter painter(r, world.log());
        painter.setBatching(batching);
        painter.paint(list);
        SDL_RenderFlush(r);
        out.calls = painter.lastFrame();
    }
    SDL_DestroyRenderer(r);
}

TEST(Batching, ShowsTheSamePictureInFewerCalls) {
    for (const char* scene : {"Menu", "b20"}) {
        SCOPED_TRACE(scene);
        World world{test::gameConfig()};
        world.loadSceneNow(scene);
        if (Camera* cam = world.mainCamera()) cam->setScreenSize({kW, kH});
        for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
        DrawList list;
        SceneWalk().walk(world, {kW, kH}, list);
        Painted copies, batched;
        paintInto(copies, world, list, false);
        paintInto(batched, world, list, true);
        // Pixels off by more than a rounding step in any channel: only along the edges of pixel art, where
        // sampling a texture in triangles picks the neighbouring texel now and then (under 3% of the screen).
        long off = 0;
        for (int y = 0; y < kH; ++y) {
            const auto* a =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(copies.surface->pixels) + y * copies.surface->pitch);
            const auto* b =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(batched.surface->pixels) + y * batched.surface->pitch);
            for (int x = 0; x < kW; ++x)
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((a[x] >> shift) & 0xFF) - static_cast<int>((b[x] >> shift) & 0xFF)) > 8) {
                        ++off;
                        break;
                    }
        }
        EXPECT_LT(off, kW * kH / 25) << off << " pixels differ";
        EXPECT_LT(batched.calls.draws * 2, copies.calls.draws);
        EXPECT_LT(batched.calls.textureSwitches, copies.calls.textureSwitches);
    }
}

}  // namespace
}  // namespace batching_test
}  // namespace sidearm
