// The painter takes any number a scene can make: corners a float's whole range away are clipped to
// what can be painted, so a huge shape still covers the screen, and a corner that is not a number at
// all paints nothing, while the commands after it are painted as ever.
#include "platform/sdl/SdlPainter.hpp"

#include <cmath>
#include <limits>

#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Sprite.hpp"
#include "host/SpriteSheet.hpp"
#include "platform/DrawList.hpp"
#include "platform/PlatformFixture.hpp"
#include "platform/SceneWalk.hpp"

namespace sidearm::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kBlack{0, 0, 0, 1};

class SdlPainterTest : public PlatformTest {
protected:
    static constexpr int kW = 64, kH = 48;

    SdlPainterTest() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<SdlPainter>(sdl, world.log());
        auto green = std::make_shared<SpriteSheet>();
        green->width = green->height = 2;  // more than one pixel: the textured path, not a plain fill
        green->frames.assign(1, std::vector<std::uint32_t>(4, 0x00FF00FFu));
        sheet = green;
    }
    ~SdlPainterTest() override {
        painter.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void paint(DrawList& list) {
        list.rect({1, 1}, {4, 4}, kRed);  // painted after whatever came before
        painter->paint(list);
        SDL_RenderFlush(sdl);
    }
    // The colour at pixel (x, y) as 'r', 'g', 'b' or '-'.
    char at(int x, int y) const {
        SDL_Color c;
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
        return c.r > 200 ? 'r' : c.g > 200 ? 'g' : c.b > 200 ? 'b' : '-';
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlPainter> painter;
    std::shared_ptr<const SpriteSheet> sheet;
};

TEST_F(SdlPainterTest, HugeCornersAreClippedAndCornersThatAreNoNumberPaintNothing) {
    const float big = 1e20f, vast = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        std::vector<Vec2> corners;  // a shape, or with picture the four corners of a quad
        bool picture;
        char centre;  // what the middle of the screen shows
    };
    const Case cases[] = {
        {"a box a float's range wide", {{-vast, -vast}, {vast, -vast}, {vast, vast}, {-vast, vast}}, false, 'g'},
        {"a turned square 1e20 pixels across", {{32, -big}, {big, 24}, {32, big}, {-big, 24}}, false, 'g'},
        {"a triangle from the screen to far away", {{0, 0}, {big, 0}, {0, big}}, false, 'g'},
        {"a shape far off the screen", {{big, big}, {2 * big, big}, {2 * big, 2 * big}}, false, '-'},
        {"a shape with a corner that is no number", {{0, 0}, {kNaN, 0}, {64, 48}, {0, 48}}, false, '-'},
        {"a shape with an infinite corner", {{0, 0}, {kInf, 0}, {kInf, kInf}, {0, kInf}}, false, '-'},
        {"a picture 1e20 pixels across", {{-big, big}, {big, big}, {big, -big}, {-big, -big}}, true, 'g'},
        {"a turned picture reaching 1e20 pixels", {{32, big}, {big, 24}, {32, -big}, {-big, 24}}, true, 'g'},
        {"a picture with a corner that is no number", {{0, 48}, {64, 48}, {64, 0}, {0, kNaN}}, true, '-'},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.clear(kBlack);
        if (c.picture) {
            list.picture(sheet, 0, {1, 1, 1, 1});
            const Vec2 corners[4] = {c.corners[0], c.corners[1], c.corners[2], c.corners[3]};
            list.quad(corners, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        } else {
            list.shape(c.corners, kGreen);
        }
        paint(list);
        EXPECT_EQ(at(kW / 2, kH / 2), c.centre) << c.what;
        EXPECT_EQ(at(2, 2), 'r') << c.what << ": the command after it";
    }
}

// Seen from within a pixel of the sheet one way, the renderer's texture mapping has nothing to go on:
// the sheet's pixels still show, as strips.
TEST_F(SdlPainterTest, APictureReachingFarAwayStillShowsTheSheetsPixelsAcrossIt) {
    auto striped = std::make_shared<SpriteSheet>();
    striped->width = striped->height = 2;
    striped->frames.assign(1, {0x00FF00FFu, 0x0000FFFFu, 0x00FF00FFu, 0x0000FFFFu});  // green | blue
    for (float far : {1e6f, 1e20f}) {
        DrawList list;
        list.clear(kBlack);
        list.picture(striped, 0, {1, 1, 1, 1});
        list.quad({{-8, far}, {56, far}, {56, 0}, {-8, 0}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        paint(list);
        EXPECT_EQ(at(10, 24), 'g') << far;
        EXPECT_EQ(at(50, 24), 'b') << far;
    }
}

TEST_F(SdlPainterTest, LabelsPlacedOrSizedBeyondReachAreLeftOutAndHugeTextIsCapped) {
    const float big = 1e30f;
    struct Case {
        const char* what;
        int pixels;
        Vec2 min, size;
    };
    const Case cases[] = {
        {"placed where no number is", 20, {kNaN, 10}, {40, 20}},
        {"a rectangle a float's range wide", 20, {-big, -big}, {2 * big, 2 * big}},
        {"a rectangle of no size at all", 20, {0, 0}, {kNaN, kInf}},
        {"a font size past any screen", std::numeric_limits<int>::max(), {0, 0}, {64, 48}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.clear(kBlack);
        list.label("Sidearm", c.pixels, kGreen, DrawList::Align::Center, c.min, c.size);
        paint(list);
        EXPECT_EQ(at(2, 2), 'r') << c.what;
    }
}

// The scene's own ways of making such numbers: a sprite of huge scale and size, and a UI rectangle
// hung in the world under a huge scale.
TEST_F(SdlPainterTest, ASceneOfHugeScalesPaintsWithoutFault) {
    auto& cam = world.createObject("Camera").add<Camera>();
    cam.background = kBlack;
    cam.orthographicSize = 5;
    cam.setScreenSize({kW, kH});
    Object& giant = world.createObject("Giant");
    giant.transform().setLocalScale({1e20f, 1e20f, 1});
    giant.add<Sprite>().size = {1e20f, 1e20f};
    Object& huge = world.createObject("Huge");
    huge.transform().setLocalScale({1e30f, 1e30f, 1});
    Object& bar = world.createObject("Bar", &huge);
    bar.add<UIRect>().world = true;
    bar.add<Image>();
    world.runPendingCreation();
    DrawList list;
    SceneWalk().walk(world, {kW, kH}, list);
    paint(list);
    EXPECT_EQ(at(2, 2), 'r');
}

}  // namespace
}  // namespace sidearm::testing
