// Sprites drawn from sheets: the clip the Animator's flags pick, frame timing, tiling with the texture
// offset and mirroring, and effect flipbooks, checked both in the draw list and in painted pixels.
#include <cmath>
#include <memory>
#include <string>

#include "engine/SpriteSheetFile.hpp"
#include "host/Animator.hpp"
#include "host/Camera.hpp"
#include "host/ParticleEffect.hpp"
#include "host/Sprite.hpp"
#include "platform/DrawList.hpp"
#include "platform/PlatformFixture.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"

namespace sidearm::testing {
namespace {

// Frames of 8x1 pixels: 0 red|green, 1 blue, 2 green, 3 red.
constexpr const char* kSheet = R"({
  "size": [8, 1],
  "palette": {"r": "#ff0000", "g": "#00ff00", "b": "#0000ff"},
  "clips": [{"name": "down", "when": "death", "frames": [1, 2], "fps": 4, "loop": false},
            {"name": "air", "when": "!Ground", "frames": [3]},
            {"name": "idle", "frames": [0]}],
  "frames": [["rrrrgggg"], ["bbbbbbbb"], ["gggggggg"], ["rrrrrrrr"]]
})";

class SheetDrawing : public PlatformTest {
protected:
    static constexpr int kW = 320, kH = 180;  // 18 pixels a world unit, the origin at (160, 90)

    SheetDrawing() {
        std::string error;
        sheet = SpriteSheetFile::parse(kSheet, "t.json", error);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        auto& cam = world.createObject("Camera").add<Camera>();
        cam.background = {0, 0, 0, 1};
        cam.orthographicSize = 5;
        cam.setScreenSize({kW, kH});
        painter = std::make_unique<SdlPainter>(sdl, world.log());
    }
    ~SheetDrawing() override {
        painter.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    Sprite& picture(Vec3 at, Vec2 size, Object* parent = nullptr) {
        Object& o = world.createObject("Picture", parent);
        o.transform().setLocalPosition(at);
        auto& s = o.add<Sprite>();
        s.size = size;
        s.sheet = SheetRef{"t", sheet};
        return s;
    }
    void draw(float dt = 0) {
        world.runPendingCreation();
        if (dt > 0) world.frame(dt);
        walk.walk(world, {kW, kH}, list);
        painter->paint(list);
        SDL_RenderFlush(sdl);
    }
    const DrawList::Picture* first() const {
        for (auto& c : list.commands())
            if (auto* p = std::get_if<DrawList::Picture>(&c)) return p;
        return nullptr;
    }
    // The colour at world (x, y) as "r", "g", "b" or "-".
    char at(float wx, float wy) const {
        const int x = 160 + static_cast<int>(wx * 18), y = 90 - static_cast<int>(wy * 18);
        SDL_Color c;
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
        return c.r > 200 ? 'r' : c.g > 200 ? 'g' : c.b > 200 ? 'b' : '-';
    }

    std::shared_ptr<const SpriteSheet> sheet;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SceneWalk walk;
    DrawList list;
    std::unique_ptr<SdlPainter> painter;
};

TEST_F(SheetDrawing, TheAnimatorsFlagsPickTheClipAndAOneShotPlaysFromItsStart) {
    Object& figure = world.createObject("Figure");
    auto& anim = figure.add<Animator>();
    anim.setBool("Ground", true);
    picture({0, 0, 0}, {4, 2}, &figure);
    draw(0.5f);
    EXPECT_EQ(first()->frame, 0);  // the default
    EXPECT_EQ(at(-1, 0), 'r');
    EXPECT_EQ(at(1, 0), 'g');

    anim.setBool("Ground", false);  // "!Ground"
    draw(0.1f);
    EXPECT_EQ(first()->frame, 3);

    anim.setBool("death", true);  // first in precedence; starts now, whatever the clock says
    draw(0.1f);
    EXPECT_EQ(first()->frame, 1);
    draw(0.3f);
    EXPECT_EQ(first()->frame, 2);
    draw(5);
    EXPECT_EQ(first()->frame, 2);  // held
    EXPECT_EQ(at(0, 0), 'g');
}

TEST_F(SheetDrawing, TilesRepeatAcrossTheSpriteSlidByTheOffsetAndMirrored) {
    Sprite& s = picture({0, 0, 0}, {4, 1});
    s.tile = {1, 0};  // four repeats of red|green, one world unit each
    draw();
    ASSERT_TRUE(first());
    EXPECT_EQ(first()->count, 16u);
    EXPECT_EQ(at(-1.75f, 0), 'r');
    EXPECT_EQ(at(-1.25f, 0), 'g');
    EXPECT_EQ(at(1.25f, 0), 'r');

    s.textureOffset = {2.5f, 0};  // half a repeat: a fifth piece, and the colours swap
    draw();
    EXPECT_EQ(first()->count, 20u);
    EXPECT_EQ(at(-1.75f, 0), 'g');
    EXPECT_EQ(at(-1.25f, 0), 'r');

    s.textureOffset = {};
    s.flipX = true;
    draw();
    EXPECT_EQ(at(-1.75f, 0), 'g');
    EXPECT_EQ(at(-1.25f, 0), 'r');
}

// Tiles side by side whose width on screen is a fraction of a pixel over a whole one (as ground tiles are
// at a phone's pixel ratio): the rounded edges of neighbours meet, with no column of background between.
TEST_F(SheetDrawing, TilesAtFractionalPixelWidthsLeaveNoSeams) {
    for (float width : {1.02f, 1.3f, 0.77f}) {
        SCOPED_TRACE(width);
        world.forEachObject([](Object& o) {
            if (o.name() == "Picture") o.setShown(false);
        });
        constexpr int kTiles = 9;
        for (int i = 0; i < kTiles; ++i) picture({(i - kTiles / 2) * width + 0.013f, 0, 0}, {width, 1});
        draw();
        const float left = 160 + (-(kTiles / 2) * width + 0.013f - width / 2) * 18, right = left + kTiles * width * 18;
        std::string row;
        for (int x = static_cast<int>(std::ceil(left)) + 1; x < static_cast<int>(right) - 1; ++x) {
            SDL_Color c;
            const auto* p = static_cast<const Uint8*>(surface->pixels) + 90 * surface->pitch + x * 4;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
            row += c.r > 200 || c.g > 200 ? '#' : '-';
        }
        EXPECT_EQ(row.find('-'), std::string::npos) << row;
    }
}

TEST_F(SheetDrawing, AnEffectsFlipbookShowsOnceFromEachBurst) {
    Object& blast = world.createObject("Blast");
    auto& e = blast.add<ParticleEffect>();
    e.count = 0;
    e.sheet = SheetRef{"t", sheet};
    e.sheetSize = {2, 2};
    draw(0.1f);
    EXPECT_EQ(first(), nullptr);  // never played
    e.play();
    draw(0.1f);
    ASSERT_TRUE(first());
    EXPECT_EQ(first()->frame, 0);  // the default clip of one frame at 8 per second lasts 0.125 s
    draw(0.1f);
    EXPECT_EQ(first(), nullptr);
}

// Sprites wholly beyond an edge of the screen are left out of the list, pictures and plain shapes alike;
// one reaching onto it is kept; and a one-shot clip runs on while its sprite is away.
TEST_F(SheetDrawing, SpritesWhollyOffTheScreenAreLeftOutAndTheirClipsRunOn) {
    struct Case {
        const char* what;
        Vec3 at;
        bool listed;
    };
    // The screen spans x -8.9..8.9 and y -5..5 in the world, 16 pixels of margin about 0.9 units.
    for (Case c : {Case{"on the screen", {0, 0, 0}, true}, Case{"past the right edge", {12, 0, 0}, false},
                   Case{"past the left edge", {-12, 0, 0}, false}, Case{"above", {0, 8, 0}, false},
                   Case{"below", {0, -8, 0}, false}, Case{"reaching in from the right", {9.5f, 0, 0}, true}}) {
        for (bool sheetOf : {true, false}) {
            Object& o = world.createObject(c.what);
            o.transform().setLocalPosition(c.at);
            auto& s = o.add<Sprite>();
            s.size = {2, 2};
            if (sheetOf) s.sheet = SheetRef{"t", sheet};
            draw();
            EXPECT_EQ(!list.commands().empty(), c.listed) << c.what << (sheetOf ? ", a picture" : ", a shape");
            world.remove(o);
            world.frame(0);
        }
    }

    Object& figure = world.createObject("Figure");
    figure.transform().setLocalPosition({20, 0, 0});
    auto& anim = figure.add<Animator>();
    anim.setBool("Ground", true);
    picture({0, 0, 0}, {2, 2}, &figure);
    draw(0.1f);
    anim.setBool("death", true);  // starts while off the screen
    draw(0.1f);
    draw(0.3f);
    figure.transform().setLocalPosition({0, 0, 0});
    draw();
    ASSERT_TRUE(first());
    EXPECT_EQ(first()->frame, 2) << "the clip ran on off the screen rather than starting when seen";
}

}  // namespace
}  // namespace sidearm::testing
