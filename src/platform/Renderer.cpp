/*
 * Paints a frame through SDL: the world's sprites in order, then particle effects, then UI
 * widgets, with simulated adverts as a separate pass on top. draw walks the object tree and turns
 * shapes into pixel points, which fill and outline then paint. The camera and the letterbox give y
 * pointing up while SDL's points down, so each path subtracts y from height_, which draw and
 * drawAdverts read afresh before using it. Fonts are cached by size and text textures by size and
 * string; draw drops stale textures, and the destructor frees the rest.
 */
#include "platform/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "host/Animator.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/Log.hpp"
#include "host/ParticleEffect.hpp"
#include "host/Sprite.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"
#include "platform/AdOverlay.hpp"
#include "platform/Letterbox.hpp"

namespace sidearm {
namespace {

constexpr float kPi = 3.14159265f;
constexpr std::size_t kTextCacheLimit = 256;  // distinct strings kept before unused ones are dropped

// Clamping comes before scaling, so a channel of 1.2 becomes 255 instead of overflowing the byte.
// Rounding takes 0.5, which scales to 127.5, up to 128.
SDL_Color toSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Alpha has its own factor, so an edge can be darkened without becoming more transparent.
Color shade(Color c, float f, float alpha = 1) { return {c.r * f, c.g * f, c.b * f, c.a * alpha}; }

// The outline of a shape in its own unit square (-0.5..0.5 each way); triangles point up.
// Built once: every sprite and widget asks for one each frame.
const std::vector<Vec2>& unitShape(ImageShape shape) {
    static const std::vector<Vec2> circle = [] {
        constexpr int kSegments = 28;
        std::vector<Vec2> pts;
        for (int i = 0; i < kSegments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kSegments;
            pts.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        }
        return pts;
    }();
    static const std::vector<Vec2> triangle{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
    static const std::vector<Vec2> arrowLeft{{-0.5f, 0}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    static const std::vector<Vec2> arrowRight{{0.5f, 0}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    static const std::vector<Vec2> box{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    switch (shape) {
        case ImageShape::Circle: return circle;
        case ImageShape::ArrowUp: return triangle;
        case ImageShape::ArrowLeft: return arrowLeft;
        case ImageShape::ArrowRight: return arrowRight;
        case ImageShape::Box: break;
    }
    return box;
}

// A sprite's outline; stripes are banded over a box.
const std::vector<Vec2>& unitShape(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Circle: return unitShape(ImageShape::Circle);
        case SpriteShape::Triangle: return unitShape(ImageShape::ArrowUp);
        case SpriteShape::Box:
        case SpriteShape::Stripes: break;
    }
    return unitShape(ImageShape::Box);
}

// Keep the part of a convex polygon left of x = limit (a horizontal fill from the left).
std::vector<Vec2> clipRight(const std::vector<Vec2>& in, float limit) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        const bool ain = a.x <= limit, bin = b.x <= limit;
        if (ain) out.push_back(a);
        if (ain != bin) {
            // The two ends lie on opposite sides of the limit, so b.x - a.x cannot be zero. For a
            // limit of 30 on an edge from x 10 to x 50, t is 20 / 40 = 0.5.
            const float t = (limit - a.x) / (b.x - a.x);
            out.push_back({limit, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// Where a ray from the centre (inside) leaves a convex polygon.
Vec2 rayExit(const std::vector<Vec2>& poly, Vec2 c, Vec2 d) {
    float best = 1e9f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 e = b - a;
        const float den = d.x * e.y - d.y * e.x;
        // A ray parallel to the edge never crosses it, and den would be too near zero to divide
        // by.
        if (std::fabs(den) < 1e-9f) continue;
        Vec2 ac = a - c;
        // Solves c + t d = a + s e with cross products: t is how far along the ray the crossing
        // lies, s how far along the edge, from 0 at a to 1 at b.
        const float t = (ac.x * e.y - ac.y * e.x) / den;
        const float s = (ac.x * d.y - ac.y * d.x) / den;
        // The slack on s lets a ray aimed straight at a corner still meet one of the two edges
        // there despite rounding.
        if (t >= 0 && s >= -1e-4f && s <= 1 + 1e-4f) best = std::min(best, t);
    }
    // When no edge is hit, as with a shape squashed to nothing, the point falls back to the
    // centre.
    return best < 1e9f ? c + d * best : c;
}

// A clock sweep from twelve o'clock, clockwise, over `fraction` of the turn: a fan about the centre.
std::vector<Vec2> radialPart(const std::vector<Vec2>& poly, float fraction) {
    Vec2 c{};
    for (auto p : poly) c = c + p;
    c = c * (1.f / static_cast<float>(poly.size()));
    // The centre goes in first because fill fans its triangles out from the first point. Past half
    // a turn the part is no longer convex, and a fan from the centre still covers it.
    std::vector<Vec2> out{c};
    // One step for about three degrees of sweep, and at least two: a quarter turn takes 30 steps,
    // which gives 31 points on the outline.
    const int steps = std::max(2, static_cast<int>(std::ceil(120 * fraction)));
    for (int i = 0; i <= steps; ++i) {
        // Subtracting the sweep makes it run clockwise, as y still points up here: for a quarter
        // turn the angle goes from 90 degrees down to 0.
        const float a = kPi / 2 - 2 * kPi * fraction * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(rayExit(poly, c, {std::cos(a), std::sin(a)}));
    }
    return out;
}

// A number in 0..1 from an index and a seed, so a burst looks the same every frame it is drawn.
float hash01(std::uint32_t i, std::uint32_t seed) {
    std::uint32_t h = i * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // A float holds 24 bits exactly, and dividing by 2 to the 24th keeps the result below 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

}  // namespace

// Without the text library the shapes are still drawn. Setting fontWarned_ here keeps font() from
// logging a second warning for the same trouble.
Renderer::Renderer(SDL_Renderer* r, Log& log) : r_(r), log_(log) {
    if (TTF_Init() != 0) {
        log_.warning(std::string("text cannot be drawn: ") + TTF_GetError());
        fontWarned_ = true;
    }
}

// The SDL_Renderer is not destroyed here, and it must still exist at this point because the cached
// textures belong to it. Fonts have to be closed before TTF_Quit; a null one marks a size that
// could not be opened.
Renderer::~Renderer() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

// Splits the polygon into triangles that share pts[0], so n points give n - 2 triangles: a box
// becomes 2, or 6 vertices. The shape must be convex, or at least wholly visible from pts[0], or
// the triangles would spill outside it. vertices_ is kept between calls to reuse its memory.
void Renderer::fill(const std::vector<SDL_FPoint>& pts, Color c) {
    if (pts.size() < 3 || c.a <= 0) return;
    const SDL_Color col = toSdl(c);
    vertices_.clear();
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        for (const SDL_FPoint& p : {pts[0], pts[i], pts[i + 1]}) vertices_.push_back({p, col, {0, 0}});
    SDL_RenderGeometry(r_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

// SDL draws an open line through the points, so the first is repeated at the end to close the
// shape.
void Renderer::outline(const std::vector<SDL_FPoint>& pts, Color c) {
    if (pts.size() < 2 || c.a <= 0) return;
    const SDL_Color col = toSdl(c);
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    std::vector<SDL_FPoint> closed(pts);
    closed.push_back(pts.front());
    SDL_RenderDrawLinesF(r_, closed.data(), static_cast<int>(closed.size()));
}

void Renderer::draw(World& world) {
    // Advanced before any text is drawn, since textTexture stamps entries with this number and the
    // clean-up at the end compares against it.
    ++frame_;
    SDL_GetRendererOutputSize(r_, &width_, &height_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    Camera* cam = world.mainCamera();
    // Without a main camera the world is skipped, but the screen is still cleared to this dark
    // default and the UI still drawn.
    const SDL_Color bg = toSdl(cam ? cam->background : Color{0.08f, 0.09f, 0.12f, 1});
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r_);

    const double time = world.gameTime();
    if (cam) {
        std::vector<SpriteItem> sprites;
        std::vector<const ParticleEffect*> effects;
        for (Object* o : world.roots()) collect(*o, 0, time, sprites, effects);
        // sequence is a sprite's place in the tree walk, so among equal orders a later one is
        // painted over an earlier one.
        std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
            return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
        });
        for (const auto& s : sprites) drawSprite(*cam, s);
        for (const auto* e : effects) drawEffect(*cam, *e, time);  // effects glow over the art
    }

    const Letterbox box({static_cast<float>(width_), static_cast<float>(height_)});
    for (Object* o : world.roots()) drawUi(*o, box);

    // Strings not drawn for a while go, so ever-changing texts (timers) do not pile up textures.
    if (texts_.size() > kTextCacheLimit)
        std::erase_if(texts_, [&](auto& kv) {
            // A string drawn in this frame differs by 0 and one from the frame before by 1, so
            // both stay. The second case matters for adverts: drawn after draw(), their texts
            // carry the previous number when this next runs. With more than 256 strings in use,
            // the cache stays above its limit.
            if (frame_ - kv.second.lastUsed < 2) return false;
            SDL_DestroyTexture(kv.second.texture);
            return true;
        });
}

// Returning before the loop over children means that a hidden object, or one with a UIRect, leaves
// out its whole subtree. bob is passed by value, so a bounce reaches this object's sprites and its
// descendants but not its siblings, and running animators nested in one another add up.
void Renderer::collect(const Object& o, float bob, double time, std::vector<SpriteItem>& sprites,
                       std::vector<const ParticleEffect*>& effects) {
    if (!o.shownSelf() || o.get<UIRect>()) return;  // UI draws in its own pass
    // The absolute sine peaks 14 / pi times, about 4.5, for each unit of game time and lifts the
    // art by 0 to 0.07 world units.
    if (auto* a = o.get<Animator>(); a && a->enabled() && a->getBool("run"))
        bob += 0.07f * std::fabs(std::sin(static_cast<float>(time) * 14));  // a stride's bounce
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* s = dynamic_cast<const Sprite*>(c.get()))
            sprites.push_back({s->order, sprites.size(), s, bob});
        else if (auto* e = dynamic_cast<const ParticleEffect*>(c.get()))
            effects.push_back(e);
    }
    for (Object* child : o.children()) collect(*child, bob, time, sprites, effects);
}

void Renderer::drawSprite(const Camera& cam, const SpriteItem& item) {
    const Sprite& s = *item.sprite;
    const Transform& t = s.object().transform();
    // Every corner goes through the object's full transform: scale, the z rotation and the yaw
    // (a yaw of 180 mirrors the drawing, as the soldier faces by it).
    auto toScreen = [&](Vec2 local) {
        Vec3 w = t.toWorld({s.offset.x + local.x * s.size.x, s.offset.y + local.y * s.size.y, 0});
        // Added after the transform, so the bounce goes straight up in the world however the
        // object is turned or scaled.
        w.y += item.bob;
        Vec2 p = cam.worldToScreen(w);
        return SDL_FPoint{p.x, static_cast<float>(height_) - p.y};
    };
    auto poly = [&](const std::vector<Vec2>& unit) {
        std::vector<SDL_FPoint> out;
        out.reserve(unit.size());
        for (Vec2 u : unit) out.push_back(toScreen(u));
        return out;
    };
    const auto body = poly(unitShape(s.shape));
    fill(body, s.color);
    if (s.shape == SpriteShape::Stripes) {
        // Eight bands across the box, slid by the texture offset (the scrolling backgrounds move it).
        constexpr int kBands = 8;
        // Only the fractional part counts, so a whole step looks like none; floor makes a negative
        // offset work too, as -0.25 gives 0.75.
        const float shift = s.textureOffset.x - std::floor(s.textureOffset.x);
        const Color band = shade(s.color, 0.82f);
        // Starting at -1 fills the gap that sliding opens at the left. With a shift of 0.75, band
        // -1 runs from -0.03125 to 0.03125 and is cut to start at 0, while band 7 is cut to end at
        // 1.
        for (int k = -1; k < kBands; ++k) {
            float u0 = (static_cast<float>(k) + shift) / kBands, u1 = u0 + 0.5f / kBands;
            u0 = std::max(u0, 0.f);
            u1 = std::min(u1, 1.f);
            if (u1 <= u0) continue;
            fill(poly({{u0 - 0.5f, -0.5f}, {u1 - 0.5f, -0.5f}, {u1 - 0.5f, 0.5f}, {u0 - 0.5f, 0.5f}}), band);
        }
    }
    // Drawn last, so the bands do not cover the edge.
    outline(body, shade(s.color, 0.55f, 0.7f));
}

// No particle is stored or moved: each frame works out every position again from the burst's age
// and the particle's index. The lifetime test also guards the fmod and the division below.
void Renderer::drawEffect(const Camera& cam, const ParticleEffect& e, double time) {
    if (!e.isPlaying() || e.lifetime <= 0 || e.count <= 0) return;
    double age = time - e.startedAt();
    // A looping effect starts over after each lifetime: with a lifetime of 2, an age of 5 becomes
    // 1.
    if (e.loop) age = std::fmod(age, static_cast<double>(e.lifetime));
    if (age < 0 || age > e.lifetime) return;
    const float k = static_cast<float>(age) / e.lifetime;
    const Vec3 origin = e.object().transform().position();
    const Vec2 o = cam.worldToScreen(origin);
    // Projecting a second point one unit to the right gives the camera's scale, which turns world
    // speeds and sizes into pixels.
    const float pixelsPerUnit = cam.worldToScreen(origin + Vec3{1, 0, 0}).x - o.x;
    // The current time has no part in the seed, so the scatter holds from frame to frame as long
    // as the start time and play count do.
    const auto seed = static_cast<std::uint32_t>(e.startedAt() * 1000) ^ static_cast<std::uint32_t>(e.plays());
    const Color c{e.color.r, e.color.g, e.color.b, e.color.a * (1 - k)};
    for (int i = 0; i < e.count; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        // Each particle gets an equal slice of the circle and strays over at most 0.6 of it, so
        // directions stay spread out: with 10 particles a slice is 36 degrees and the stray under
        // 21.6.
        const float a = 2 * kPi * (static_cast<float>(i) + 0.6f * hash01(u, seed)) / static_cast<float>(e.count);
        // The shifted index draws a different number from the one used for the angle, so distance
        // does not follow direction. Particles travel at 0.55 to 1 times the speed.
        const float dist = e.speed * static_cast<float>(age) * (0.55f + 0.45f * hash01(u + 977, seed)) * pixelsPerUnit;
        // Shrinks to half size by the end of the lifetime, but stays at least 2 pixels wide so
        // that small particles remain visible.
        const float half = std::max(1.f, e.size * (1 - 0.5f * k) * pixelsPerUnit / 2);
        const float x = o.x + std::cos(a) * dist, y = static_cast<float>(height_) - (o.y + std::sin(a) * dist);
        fill({{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}}, c);
    }
}

// Children are drawn after their parent and so on top of it. A hidden object skips its subtree,
// while a missing or disabled UIRect skips just this object's own widgets.
void Renderer::drawUi(const Object& o, const Letterbox& box) {
    if (!o.shownSelf()) return;
    auto* rect = o.get<UIRect>();
    if (rect && rect->enabled()) {
        const UIRect::Box b = rect->box();
        auto toScreen = [&](Vec2 canvas) {
            Vec2 p = box.toScreen(canvas);
            return SDL_FPoint{p.x, static_cast<float>(height_) - p.y};
        };
        if (auto* img = o.get<Image>(); img && img->enabled()) {
            Color c = img->color;
            if (auto* button = o.get<Button>(); button && button->enabled()) {
                // Not being interactable wins over being held. It moves the colour half way to mid
                // grey, so a channel of 1 becomes 0.75 and one of 0 becomes 0.25, and fades it as
                // well.
                if (!button->interactable)
                    c = {0.5f * c.r + 0.25f, 0.5f * c.g + 0.25f, 0.5f * c.b + 0.25f, c.a * 0.55f};
                else if (button->held())
                    c = shade(c, 0.72f);
            }
            std::vector<Vec2> shape;
            for (Vec2 u : unitShape(img->shape))
                shape.push_back({b.min.x + (u.x + 0.5f) * b.size.x, b.min.y + (u.y + 0.5f) * b.size.y});
            const float amount = std::clamp(img->fillAmount, 0.f, 1.f);
            // clipRight works in canvas units here: a box starting at x 100 and 200 wide is cut at
            // 150 for an amount of 0.25.
            std::vector<Vec2> part = amount >= 1 ? shape
                                     : img->fill == ImageFill::Radial ? radialPart(shape, amount)
                                                             : clipRight(shape, b.min.x + amount * b.size.x);
            // At an amount of 0 radialPart still returns four points, all on one line, which
            // outline would show, so the point count alone is not enough.
            if (amount > 0 && part.size() >= 3) {
                std::vector<SDL_FPoint> pts;
                for (Vec2 p : part) pts.push_back(toScreen(p));
                fill(pts, c);
                outline(pts, shade(c, 0.5f, 0.5f));
            }
        }
        if (auto* text = o.get<Text>(); text && text->enabled() && !text->text.empty()) {
            // The flip turns the canvas's top edge into the smaller y, so taking top left and
            // bottom right gives a rectangle with positive sides.
            SDL_FPoint tl = toScreen({b.min.x, b.min.y + b.size.y});
            SDL_FPoint br = toScreen({b.min.x + b.size.x, b.min.y});
            drawText(text->text, text->fontSize, text->color, text->align, {tl.x, tl.y, br.x - tl.x, br.y - tl.y}, box);
        }
    }
    for (Object* child : o.children()) drawUi(*child, box);
}

// Uses the first of kFonts that opens at this size. A failure is stored as null, so the files are
// not tried again for each text of that size, and the warning is logged once for all sizes.
TTF_Font* Renderer::font(int pixels) {
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (TTF_WasInit())
        for (const char* path : kFonts)
            if ((f = TTF_OpenFont(path, pixels))) break;
    if (!f && !fontWarned_) {
        log_.warning(std::string("the UI font cannot be opened: ") + TTF_GetError());
        fontWarned_ = true;
    }
    fonts_[pixels] = f;
    return f;
}

// The result points into texts_, whose old entries draw() destroys, so use it at once and do not
// keep it. Null means the font, the rendering or the texture failed; no text entry is stored then,
// and the next call tries again.
const Renderer::TextTexture* Renderer::textTexture(const std::string& text, int pixels) {
    // One white texture per string and size; the colour is applied as a modulation when drawn,
    // so a text that only changes colour (a flashing warning) needs no new texture.
    const std::string key = std::to_string(pixels) + '\n' + text;
    // The line break in the key keeps size and text apart: size 1 with "23" would otherwise match
    // size 12 with "3".
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    // A wrap width of 0 breaks lines only at newlines in the text.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, surface);
    // Takes the size from the surface before it is freed on the next line.
    TextTexture entry{tex, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(key, entry).first->second;
}

void Renderer::drawText(const std::string& text, int fontSize, Color color, TextAlign align, SDL_FRect rect,
                        const Letterbox& box) {
    // Text follows the letterbox scale but never goes below 6 pixels: size 30 at a scale of 0.5
    // gives 15.
    const int pixels = std::max(6, static_cast<int>(std::lround(static_cast<float>(fontSize) * box.scale())));
    const TextTexture* t = textTexture(text, pixels);
    if (!t) return;
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    // Text is neither shrunk nor clipped to the rectangle: 300 pixels centred in 200 start 50 to
    // the left of it.
    float x = rect.x + (rect.w - w) / 2;
    if (align == TextAlign::Left) x = rect.x;
    if (align == TextAlign::Right) x = rect.x + rect.w - w;
    const float y = rect.y + (rect.h - h) / 2;
    const SDL_Color c = toSdl(color);
    // A soft dark shadow keeps light text readable over bright art.
    const float off = std::max(1.f, static_cast<float>(pixels) / 18);
    SDL_FRect shadow{x + off, y + off, w, h}, main{x, y, w, h};
    // The texture is shared by all uses of the same string and size, so colour and alpha are both
    // set before each copy rather than trusted from the last one.
    SDL_SetTextureColorMod(t->texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(c.a * 0.45f));
    SDL_RenderCopyF(r_, t->texture, nullptr, &shadow);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_RenderCopyF(r_, t->texture, nullptr, &main);
}

}  // namespace sidearm

namespace sidearm {

// Does not clear the screen, so it has to run after draw() to appear over the game. It reads the
// output size and sets the blend mode itself.
void Renderer::drawAdverts(const SimulatedAds& ads, std::chrono::steady_clock::time_point now) {
    SDL_GetRendererOutputSize(r_, &width_, &height_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    const Letterbox box(screen);
    const AdOverlay::Layout l = AdOverlay::layout(screen);
    const float h = screen.y;
    // SDL places a rectangle by its top left corner: a box at y 10 and 90 high on a 720 high
    // screen gets y 620.
    auto rect = [&](const AdOverlay::Box& b) { return SDL_FRect{b.min.x, h - b.min.y - b.size.y, b.size.x, b.size.y}; };
    auto corners = [&](const AdOverlay::Box& b) {
        const SDL_FRect f = rect(b);
        return std::vector<SDL_FPoint>{{f.x, f.y}, {f.x + f.w, f.y}, {f.x + f.w, f.y + f.h}, {f.x, f.y + f.h}};
    };
    auto panel = [&](const AdOverlay::Box& b, Color c) {
        fill(corners(b), c);
        outline(corners(b), shade(c, 0.6f));
    };
    auto inset = [&](const AdOverlay::Box& b, float left, float right) {  // canvas units off each side
        return AdOverlay::Box{{b.min.x + left * l.scale, b.min.y}, {b.size.x - (left + right) * l.scale, b.size.y}};
    };

    // One slot at the bottom: the newest banner that has filled.
    const auto banners = ads.banners();
    // banners stays in a local because shown is an iterator into it.
    const auto shown = std::find_if(banners.rbegin(), banners.rend(), [](const SimulatedBanner& b) { return b.loaded; });
    if (shown != banners.rend()) {
        panel(l.banner, {0.94f, 0.93f, 0.88f, 1});
        const float tag = 56 * l.scale, pad = 10 * l.scale;
        const AdOverlay::Box badge{{l.banner.min.x + pad, l.banner.min.y + pad}, {tag, l.banner.size.y - 2 * pad}};
        panel(badge, {0.96f, 0.71f, 0.16f, 1});
        drawText("AD", 22, {0.15f, 0.12f, 0.08f, 1}, TextAlign::Center, rect(badge), box);
        drawText("Advert", 30, {0.18f, 0.2f, 0.26f, 1}, TextAlign::Center, rect(l.banner), box);
    }

    const auto card = AdOverlay::card(ads, now);
    if (!card) return;
    fill({{0, 0}, {screen.x, 0}, {screen.x, h}, {0, h}}, {0, 0, 0, 0.7f});  // the game shows dimly behind
    panel(l.card, {0.14f, 0.16f, 0.21f, 1});
    // Rows are set in canvas units times l.scale. The title row is 90 high and ends 30 below the
    // card's top, and the unit row follows 20 beneath it.
    const AdOverlay::Box titleRow{{l.card.min.x, l.card.min.y + l.card.size.y - 120 * l.scale}, {l.card.size.x, 90 * l.scale}};
    drawText(card->title, 46, {1, 1, 1, 1}, TextAlign::Center, rect(inset(titleRow, 80, 80)), box);
    const AdOverlay::Box unitRow{{l.card.min.x, titleRow.min.y - 70 * l.scale}, {l.card.size.x, 50 * l.scale}};
    if (!card->unitId.empty()) drawText(card->unitId, 22, {0.55f, 0.58f, 0.66f, 1}, TextAlign::Center, rect(unitRow), box);
    // Measured up from the progress bar, not down from the title, so the status stays beside the
    // bar if the card's height changes.
    const AdOverlay::Box statusRow{{l.card.min.x, l.progress.min.y + l.progress.size.y + 30 * l.scale}, {l.card.size.x, 70 * l.scale}};
    const Color statusColor = card->rewarded && card->earned ? Color{0.45f, 0.9f, 0.45f, 1} : Color{0.82f, 0.85f, 0.9f, 1};
    drawText(card->status, 30, statusColor, TextAlign::Center, rect(statusRow), box);

    panel(l.progress, {0.28f, 0.3f, 0.36f, 1});
    if (card->progress > 0) {
        AdOverlay::Box done = l.progress;
        // Scales the width of a copy, so the bar grows from the left: 0.25 of 400 is 100. Nothing
        // clamps the progress here, so a value above 1 would run past the panel.
        done.size.x *= card->progress;
        const Color bar = !card->rewarded ? Color{0.35f, 0.65f, 0.95f, 1}
                          : card->earned  ? Color{0.35f, 0.8f, 0.4f, 1}
                                          : Color{0.96f, 0.71f, 0.16f, 1};
        fill(corners(done), bar);
    }

    // The close button: a light disc with the mark.
    std::vector<SDL_FPoint> disc;
    // The unit circle is stretched to the button's box, so the disc is round only while that box
    // is square.
    const Vec2 c = l.close.centre();
    for (Vec2 u : unitShape(ImageShape::Circle))
        disc.push_back({c.x + u.x * l.close.size.x, h - (c.y + u.y * l.close.size.y)});
    fill(disc, {0.88f, 0.89f, 0.92f, 1});
    outline(disc, {0.4f, 0.42f, 0.48f, 1});
    drawText(AdOverlay::kCloseMark, 40, {0.12f, 0.13f, 0.17f, 1}, TextAlign::Center, rect(l.close), box);
}

}  // namespace sidearm
