// A text longer than its rectangle is set smaller until it fits, so it never spills out of its button.
#include "host/Camera.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"
#include "platform/DrawList.hpp"
#include "platform/PlatformFixture.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"

namespace sidearm::testing {
namespace {

TEST_F(PlatformTest, ALongTextShrinksIntoItsRectangle) {
    constexpr int kW = 640, kH = 360;  // half the canvas: 0.5 screen pixels a UI unit
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        SdlPainter painter(sdl, world.log());
        Object& o = world.createObject("Button");
        auto& rect = o.add<UIRect>();
        rect.size = {300, 80};  // 150 x 40 screen pixels about the centre
        auto& text = o.add<Text>();
        text.text = "Continue with an advert";
        text.fontSize = 60;  // about 800 UI units wide at this size
        text.color = {1, 0, 0, 1};
        world.runPendingCreation();
        SceneWalk walk;
        DrawList list;
        walk.walk(world, {kW, kH}, list);
        painter.paint(list);
        SDL_RenderFlush(sdl);
        int inside = 0, outside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
                if (p[0] < 150 || p[1] > 80) continue;  // red glyph pixels only
                const bool in = std::abs(x - kW / 2) <= 76 && std::abs(y - kH / 2) <= 21;
                (in ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace sidearm::testing
