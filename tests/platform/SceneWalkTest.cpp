#include "platform/SceneWalk.hpp"

#include <cmath>

#include "PlatformFixture.hpp"
#include "host/Animator.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Sprite.hpp"
#include "host/Text.hpp"
#include "platform/DrawList.hpp"
#include "platform/InputMapper.hpp"
#include "platform/sdl/SdlPainter.hpp"

namespace sidearm::testing {
namespace {

// Walks the scene and paints the list into a small software surface: 320x180 pixels, the camera 5 units high each way, so
// one world unit is 18 pixels and the world's origin is pixel (160, 90).
class SceneWalkTest : public PlatformTest {
protected:
    static constexpr int kW = 320, kH = 180;
    static constexpr Color kSky{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

    SceneWalkTest() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        auto& cam = world.createObject("Camera").add<Camera>();
        cam.background = kSky;
        cam.orthographicSize = 5;
        cam.setScreenSize({kW, kH});
        art = std::make_unique<SdlPainter>(sdl, world.log());
    }
    ~SceneWalkTest() override {
        art.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    Sprite& sprite(const std::string& name, Vec3 at, Vec2 size, Color c, Object* parent = nullptr) {
        Object& o = world.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& s = o.add<Sprite>();
        s.size = size;
        s.color = c;
        return s;
    }

    void draw() {
        world.runPendingCreation();
        walk.walk(world, {kW, kH}, list);
        art->paint(list);
        SDL_RenderFlush(sdl);
    }
    // The colour at a pixel, from the top left.
    SDL_Color pixel(int x, int y) const {
        SDL_Color c;
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    SDL_Color at(float wx, float wy) const { return pixel(160 + static_cast<int>(wx * 18), 90 - static_cast<int>(wy * 18)); }
    static bool is(SDL_Color c, Color want) {
        return std::abs(c.r - want.r * 255) < 40 && std::abs(c.g - want.g * 255) < 40 && std::abs(c.b - want.b * 255) < 40;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SceneWalk walk;
    DrawList list;
    std::unique_ptr<SdlPainter> art;
};

TEST_F(SceneWalkTest, ClearsWithTheCameraBackgroundAndDrawsASpriteWhereTheCameraSeesIt) {
    sprite("Crate", {2, 1, 0}, {2, 2}, kRed);
    draw();
    EXPECT_TRUE(is(pixel(2, 2), kSky));
    EXPECT_TRUE(is(at(2, 1), kRed));
    EXPECT_TRUE(is(at(0, 1), kSky));
}

// The soldier faces by yaw: at 180 the drawing is mirrored, so an offset to the right lands on the left.
TEST_F(SceneWalkTest, AYawOf180MirrorsAndTheZAngleRotates) {
    struct Case {
        const char* what;
        Vec3 euler;
        Vec2 filled, empty;
    };
    for (Case c : {Case{"unrotated", {0, 0, 0}, {2, 0}, {-2, 0}}, Case{"yaw 180", {0, 180, 0}, {-2, 0}, {2, 0}},
                   Case{"z 90", {0, 0, 90}, {0, 2}, {2, 0}}}) {
        Object& o = world.createObject(c.what);
        o.transform().setLocalEuler(c.euler);
        auto& s = o.add<Sprite>();
        s.size = {1, 1};
        s.offset = {2, 0};
        s.color = kRed;
        draw();
        EXPECT_TRUE(is(at(c.filled.x, c.filled.y), kRed)) << c.what;
        EXPECT_TRUE(is(at(c.empty.x, c.empty.y), kSky)) << c.what;
        world.remove(o);
        world.frame(0);  // removals land at the end of a frame
    }
}

TEST_F(SceneWalkTest, HiddenObjectsTheirChildrenAndDisabledSpritesAreNotDrawn) {
    Sprite& hidden = sprite("Hidden", {-3, 0, 0}, {1, 1}, kRed);
    hidden.object().setShown(false);
    sprite("ChildOfHidden", {3, 0, 0}, {1, 1}, kRed, &hidden.object());  // at world x 0
    sprite("Disabled", {3, 0, 0}, {1, 1}, kRed).setEnabled(false);
    draw();
    for (float x : {-3.f, 0.f, 3.f}) EXPECT_TRUE(is(at(x, 0), kSky)) << x;
}

TEST_F(SceneWalkTest, AHigherOrderDrawsOnTopWhateverTheFileOrder) {
    sprite("Front", {0, 0, 0}, {2, 2}, kGreen).order = 5;
    sprite("Back", {0, 0, 0}, {3, 3}, kRed).order = -1;
    draw();
    EXPECT_TRUE(is(at(0, 0), kGreen));
    EXPECT_TRUE(is(at(1.3f, 0), kRed));
}

// A UI image filling the whole 1280x720 canvas, so the surface's pixels are canvas quarters.
TEST_F(SceneWalkTest, AnImageFillsHorizontallyFromTheLeftOrAsAClockSweep) {
    Object& o = world.createObject("Bar");
    auto& rect = o.add<UIRect>();
    rect.size = {1280, 720};
    auto& img = o.add<Image>();
    img.color = kGreen;
    struct Case {
        ImageFill fill;
        float amount;
        std::vector<std::pair<int, int>> filled, empty;  // pixels from the top left
    };
    for (const Case& c : {Case{ImageFill::Horizontal, 0.5f, {{40, 90}, {150, 20}}, {{170, 90}, {300, 160}}},
                          Case{ImageFill::Radial, 0.25f, {{240, 45}}, {{80, 45}, {80, 135}, {240, 135}}},
                          Case{ImageFill::Horizontal, 0.f, {}, {{40, 90}}},
                          // A share that is no number (a timer's -1/0 times a paused frame's 0) shows nothing.
                          Case{ImageFill::Radial, std::nanf(""), {}, {{240, 45}, {80, 135}}},
                          Case{ImageFill::Horizontal, std::nanf(""), {}, {{40, 90}}}}) {
        img.fill = c.fill;
        img.fillAmount = c.amount;
        draw();
        for (auto [x, y] : c.filled)
            EXPECT_TRUE(is(pixel(x, y), kGreen)) << choiceName(c.fill) << " " << c.amount << " at " << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_TRUE(is(pixel(x, y), kSky)) << choiceName(c.fill) << " " << c.amount << " at " << x << "," << y;
    }
}

TEST_F(SceneWalkTest, TextIsDrawnAndItsTextureReusedAcrossFramesAndColours) {
    Object& o = world.createObject("Ammo");
    auto& rect = o.add<UIRect>();
    rect.size = {1280, 720};
    auto& text = o.add<Text>();
    text.text = "30 / 30";
    text.fontSize = 200;
    text.color = kRed;
    draw();
    int red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) red += is(pixel(x, y), kRed);
    EXPECT_GT(red, 100) << "the glyphs show";
    text.color = kGreen;
    draw();
    EXPECT_EQ(art->cachedTexts(), 1u);
    text.text = "29 / 30";
    draw();
    EXPECT_EQ(art->cachedTexts(), 2u);
}

// A sprite bobs by its own setting, with the flag of the nearest Animator at or above it; the walk
// knows no flag name of its own.
TEST_F(SceneWalkTest, ASpriteBobsOnlyWhileItsNamedAnimatorFlagHolds) {
    Object& figure = world.createObject("Figure");
    auto& animator = figure.add<Animator>();
    Sprite& body = sprite("Body", {0, 0, 0}, {1, 1}, kRed, &figure);
    auto topOf = [&] {
        walk.walk(world, {kW, kH}, list);
        for (const auto& c : list.commands())
            if (auto* s = std::get_if<DrawList::Shape>(&c); s && s->fill == kRed) return list.points()[s->first + 3].y;
        return -1.f;
    };
    world.runPendingCreation();
    world.frame(0.11f);  // near the top of a stride's bounce: 0.07 units, over a pixel
    const float still = topOf();
    struct Case {
        const char* bobWith;
        bool run;
        bool bobs;
    };
    for (Case c : {Case{"run", true, true}, Case{"run", false, false}, Case{"", true, false}, Case{"walk", true, false}}) {
        body.bobWith = c.bobWith;
        animator.setBool("run", c.run);
        EXPECT_EQ(topOf() < still - 0.5f, c.bobs) << c.bobWith << " " << c.run;
    }
}

// An enemy's health bar hangs under the figure: 25 x 100 UI units under an object scaled 2.1 across,
// its own vertical scale 0.06, so 1.575 x 0.18 world units centred where its object is. It follows
// the figure, a mirrored facing (yaw or a negative scale) still fills from the left, it is not on the
// canvas, and no pointer presses it.
TEST_F(SceneWalkTest, AUiElementInTheWorldFollowsItsObjectAndFillsFromTheLeftWhicheverWayItFaces) {
    Object& figure = world.createObject("Figure");
    Object& bar = world.createObject("HealthBar", &figure);
    bar.transform().setLocalPosition({0, 1.5f, 0});
    bar.transform().setLocalScale({1, 0.06f, 1});
    auto& rect = bar.add<UIRect>();
    rect.world = true;
    rect.size = {25, 100};
    auto& img = bar.add<Image>();
    img.color = kGreen;
    img.fillAmount = 0.5f;
    bar.add<Button>();
    world.runPendingCreation();
    auto green = [&] {  // the bar's shape in world units: left, right, bottom, top
        walk.walk(world, {kW, kH}, list);
        std::vector<float> edges;
        for (const auto& c : list.commands())
            if (auto* s = std::get_if<DrawList::Shape>(&c); s && s->fill == kGreen) {
                float l = 1e9f, r = -1e9f, b = 1e9f, t = -1e9f;
                for (std::uint32_t i = 0; i < s->count; ++i) {
                    const Vec2 p = list.points()[s->first + i];
                    l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), t = std::max(t, p.y);
                }
                edges = {(l - 160) / 18, (r - 160) / 18, (90 - t) / 18, (90 - b) / 18};
            }
        return edges;
    };
    struct Case {
        const char* what;
        Vec3 at, euler, scale;
    };
    for (Case c :
         {Case{"facing right", {2, 1, 0}, {0, 0, 0}, {2.1f, 1, 1}}, Case{"yaw 180", {2, 1, 0}, {0, 180, 0}, {2.1f, 1, 1}},
          Case{"scale -2.1", {2, 1, 0}, {0, 0, 0}, {-2.1f, 1, 1}}, Case{"moved", {-3, 0, 0}, {0, 180, 0}, {-2.1f, 1, 1}}}) {
        figure.transform().setLocalPosition(c.at);
        figure.transform().setLocalEuler(c.euler);
        figure.transform().setLocalScale(c.scale);
        const std::vector<float> e = green();
        ASSERT_EQ(e.size(), 4u) << c.what;
        const float width = 25 * UIRect::kWorldUnit * 2.1f, height = 100 * UIRect::kWorldUnit * 0.06f;
        EXPECT_NEAR(e[0], c.at.x - width / 2, 0.02) << c.what << ": the fill starts at the bar's left end";
        EXPECT_NEAR(e[1], c.at.x, 0.02) << c.what << ": half filled";
        EXPECT_NEAR(e[2], c.at.y + 1.5f - height / 2, 0.02) << c.what;
        EXPECT_NEAR(e[3], c.at.y + 1.5f + height / 2, 0.02) << c.what;
    }
    EXPECT_TRUE(rect.inWorld());
    // Its box is in world units; a canvas point with the same numbers must not find it.
    EXPECT_EQ(InputMapper(world).buttonAt({-3, 1.5f}), nullptr) << "a bar in the world is no on-screen control";
}

}  // namespace
}  // namespace sidearm::testing
