#include "platform/SceneWalk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/World.hpp"
#include "host/Animator.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Image.hpp"
#include "host/ParticleEffect.hpp"
#include "host/Sprite.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"
#include "platform/AdOverlay.hpp"
#include "platform/CanvasFit.hpp"

namespace sidearm {
namespace {

constexpr float kPi = 3.14159265f;

Color shade(Color c, float f, float alpha = 1) { return {c.r * f, c.g * f, c.b * f, c.a * alpha}; }

// Keep the part of a convex polygon left of x = limit (a horizontal fill from the left).
void clipRight(const std::vector<Vec2>& in, float limit, std::vector<Vec2>& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        const bool ain = a.x <= limit, bin = b.x <= limit;
        if (ain) out.push_back(a);
        if (ain != bin) {
            const float t = (limit - a.x) / (b.x - a.x);
            out.push_back({limit, a.y + (b.y - a.y) * t});
        }
    }
}

// Where a ray from the centre (inside) leaves a convex polygon.
Vec2 rayExit(const std::vector<Vec2>& poly, Vec2 c, Vec2 d) {
    float best = 1e9f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 e = b - a;
        const float den = d.x * e.y - d.y * e.x;
        if (std::fabs(den) < 1e-9f) continue;
        Vec2 ac = a - c;
        const float t = (ac.x * e.y - ac.y * e.x) / den;
        const float s = (ac.x * d.y - ac.y * d.x) / den;
        if (t >= 0 && s >= -1e-4f && s <= 1 + 1e-4f) best = std::min(best, t);
    }
    return best < 1e9f ? c + d * best : c;
}

// A clock sweep from twelve o'clock, clockwise, over `fraction` of the turn: a fan about the centre
// (y up, so the sweep turns clockwise on screen too once y is flipped).
void radialPart(const std::vector<Vec2>& poly, float fraction, std::vector<Vec2>& out) {
    Vec2 c{};
    for (auto p : poly) c = c + p;
    c = c * (1.f / static_cast<float>(poly.size()));
    out.assign(1, c);
    const int steps = std::max(2, static_cast<int>(std::ceil(120 * fraction)));
    for (int i = 0; i <= steps; ++i) {
        const float a = kPi / 2 - 2 * kPi * fraction * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(rayExit(poly, c, {std::cos(a), std::sin(a)}));
    }
}

// A number in 0..1 from an index and a seed, so a burst looks the same every frame it is drawn.
float hash01(std::uint32_t i, std::uint32_t seed) {
    std::uint32_t h = i * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

DrawList::Align alignOf(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return DrawList::Align::Left;
        case TextAlign::Right: return DrawList::Align::Right;
        case TextAlign::Center: break;
    }
    return DrawList::Align::Center;
}

}  // namespace

const std::vector<Vec2>& SceneWalk::unitShape(ImageShape shape) {
    // Built once: every sprite and widget asks for one each frame.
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

const std::vector<Vec2>& SceneWalk::unitShape(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Circle: return unitShape(ImageShape::Circle);
        case SpriteShape::Triangle: return unitShape(ImageShape::ArrowUp);
        case SpriteShape::Box:
        case SpriteShape::Stripes: break;  // stripes are banded over a box
    }
    return unitShape(ImageShape::Box);
}

void SceneWalk::walk(World& world, Vec2 screen, DrawList& out) {
    screen_ = screen;
    Camera* cam = world.mainCamera();
    out.clear(cam ? cam->background : Color{0.08f, 0.09f, 0.12f, 1});
    const double time = world.gameTime();
    time_ = time;
    ++walks_;
    if (cam) {
        sprites_.clear();
        effects_.clear();
        worldUi_.clear();
        for (Object* o : world.roots()) collect(*o, nullptr, time);
        std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
            return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
        });
        for (const auto& s : sprites_) sprite(*cam, s, out);
        for (const auto* e : effects_) effect(*cam, *e, time, out);  // effects glow over the art
        const Vec2 origin = cam->worldToScreen({0, 0, 0});
        const float ppu = cam->worldToScreen({1, 0, 0}).x - origin.x;
        for (const Object* o : worldUi_) ui(*o, {origin, ppu, ppu * UIRect::kWorldUnit}, true, out);
        // Forget the clips of sprites no longer drawn (removed, hidden), so the map stays small.
        std::erase_if(clips_, [&](const auto& kv) { return kv.second.seen != walks_; });
    }
    const CanvasFit fit(screen, insets_);
    world.setCanvas(fit.canvas());  // the rectangles are measured on this screen's canvas
    for (Object* o : world.roots()) ui(*o, {{0, 0}, fit.scale(), fit.scale()}, false, out);
    if (const AdScreen* ads = world.ads().screen()) AdOverlay::draw(*ads, screen, ads->now(), out);
}

void SceneWalk::collect(const Object& o, const Animator* animator, double time) {
    if (!o.shownSelf()) return;
    if (auto* rect = o.get<UIRect>()) {  // UI draws in passes of its own
        if (rect->world) worldUi_.push_back(&o);
        return;
    }
    if (auto* a = o.get<Animator>()) animator = a;  // the nearest one holds the flags
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        const Drawn kind = drawnAs(*c);
        if (kind == Drawn::Sprite) {
            const auto* s = static_cast<const Sprite*>(c.get());
            float bob = 0;
            if (!s->bobWith.empty() && animator && animator->enabled() && animator->getBool(s->bobWith))
                bob = kBobHeight * std::fabs(std::sin(static_cast<float>(time) * 14));  // a stride's bounce
            sprites_.push_back({s->order, sprites_.size(), s, bob, animator});
        } else if (kind == Drawn::Effect) {
            effects_.push_back(static_cast<const ParticleEffect*>(c.get()));
        }
    }
    for (Object* child : o.children()) collect(*child, animator, time);
}

SceneWalk::Drawn SceneWalk::drawnAs(const Component& c) {
    // By the address of the type's record: a type with two records (one in each of two libraries) only
    // takes two places here. Both kinds are final, so the exact type tells.
    const std::type_info* type = &typeid(c);
    for (const auto& [t, kind] : kinds_)
        if (t == type) return kind;
    const Drawn kind = *type == typeid(Sprite) ? Drawn::Sprite : *type == typeid(ParticleEffect) ? Drawn::Effect : Drawn::Nothing;
    kinds_.emplace_back(type, kind);
    return kind;
}

int SceneWalk::frameOf(const void* who, const SpriteSheet& sheet, const Animator* animator, double time) {
    std::size_t clip = sheet.clips.size() - 1;  // the default
    if (animator && animator->enabled())
        for (std::size_t i = 0; i + 1 < sheet.clips.size(); ++i)
            if (const std::string& when = sheet.clips[i].when;
                when[0] == '!' ? !animator->getBool(std::string_view(when).substr(1)) : animator->getBool(when)) {
                clip = i;
                break;
            }
    auto [it, fresh] = clips_.try_emplace(who, ClipState{clip, time, walks_});
    if (!fresh && it->second.clip != clip) it->second = {clip, time, walks_};
    it->second.seen = walks_;
    const SpriteSheet::Clip& c = sheet.clips[clip];
    // Looping clips run on the clock (so figures side by side stay in step); others from their start.
    return sheet.frameAt(c, c.loop ? time : time - it->second.since);
}

namespace {

// Cut the span [from, from + length) of repeat space at whole repeats: each piece as (start, end) in
// 0..1 of the span and (u0, u1) within its repeat.
template <class F>
void spans(float from, float length, F&& piece) {
    if (length <= 0) return;
    constexpr int kMaxPieces = 512;  // a huge stretch of tiles still costs a bounded draw
    float at = from;
    const float end = from + length;
    for (int n = 0; at < end && n < kMaxPieces; ++n) {
        const float next = std::min(end, std::floor(at) + 1);
        const float base = std::floor(at);
        piece((at - from) / length, (next - from) / length, at - base, next - base);
        at = next;
    }
}

}  // namespace

void SceneWalk::picture(const Camera& cam, const SpriteItem& item, double time, DrawList& out) {
    const Sprite& s = *item.sprite;
    const SpriteSheet& sheet = *s.sheet.sheet;
    const Transform& t = s.object().transform();
    auto place = [&](float lx, float ly) {  // lx, ly in 0..1 across the sprite, y up
        Vec3 w = t.toWorld({s.offset.x + (lx - 0.5f) * s.size.x, s.offset.y + (ly - 0.5f) * s.size.y, 0});
        w.y += item.bob;
        Vec2 p = cam.worldToScreen(w);
        return Vec2{p.x, screen_.y - p.y};
    };
    // The object's transform and the camera's view are affine: three corners through them place every
    // other, so a layer of a hundred tiles costs three transforms, not four hundred.
    const Vec2 origin = place(0, 0), alongX = place(1, 0) - origin, alongY = place(0, 1) - origin;
    auto toScreen = [&](float lx, float ly) {
        return Vec2{origin.x + alongX.x * lx + alongY.x * ly, origin.y + alongX.y * lx + alongY.y * ly};
    };
    // Repeats across the sprite: its world size over the tile size, or one stretched picture.
    const Vec3 scale = t.lossyScale();
    const float nx = s.tile.x > 0 ? std::fabs(s.size.x * scale.x) / s.tile.x : 1;
    const float ny = s.tile.y > 0 ? std::fabs(s.size.y * scale.y) / s.tile.y : 1;
    const float ox = s.textureOffset.x - std::floor(s.textureOffset.x);
    const float oy = s.textureOffset.y - std::floor(s.textureOffset.y);
    // The clip is kept running off the screen too, so a sprite comes back in step.
    const int frame = frameOf(&s, sheet, item.animator, time);
    const Vec2 corners[4] = {origin, origin + alongX, origin + alongY, origin + alongX + alongY};
    if (offScreen(corners, 4)) return;
    out.picture(s.sheet.sheet, frame, s.color);
    spans(ox, nx, [&](float x0, float x1, float u0, float u1) {
        if (s.flipX) {
            u0 = 1 - u0;
            u1 = 1 - u1;
        }
        // The texture's v runs down the picture; the offset moves it up the sprite.
        spans(oy, ny, [&](float y0, float y1, float v0, float v1) {
            const Vec2 corners[4] = {toScreen(x0, y0), toScreen(x1, y0), toScreen(x1, y1), toScreen(x0, y1)};
            const Vec2 uv[4] = {{u0, 1 - v0}, {u1, 1 - v0}, {u1, 1 - v1}, {u0, 1 - v1}};
            out.quad(corners, uv);
        });
    });
}

bool SceneWalk::offScreen(const Vec2* pts, std::size_t count) const {
    // A long level holds hundreds of sprites, a screen a few dozen: those wholly beyond its edges (and a
    // margin for outlines and rounding) are left out of the list, not handed to the painter to clip away.
    // A corner that is no number keeps the sprite, for the painter to judge.
    constexpr float kMargin = 16;
    bool left = true, right = true, above = true, below = true;
    for (std::size_t i = 0; i < count; ++i) {
        left = left && pts[i].x < -kMargin;
        right = right && pts[i].x > screen_.x + kMargin;
        above = above && pts[i].y < -kMargin;
        below = below && pts[i].y > screen_.y + kMargin;
    }
    return count > 0 && (left || right || above || below);
}

void SceneWalk::sprite(const Camera& cam, const SpriteItem& item, DrawList& out) {
    const Sprite& s = *item.sprite;
    if (s.sheet) return picture(cam, item, time_, out);
    const Transform& t = s.object().transform();
    // Every corner goes through the object's full transform: scale, the z rotation and the yaw
    // (a yaw of 180 mirrors the drawing, as the soldier faces by it).
    auto toScreen = [&](Vec2 local) {
        Vec3 w = t.toWorld({s.offset.x + local.x * s.size.x, s.offset.y + local.y * s.size.y, 0});
        w.y += item.bob;
        Vec2 p = cam.worldToScreen(w);
        return Vec2{p.x, screen_.y - p.y};
    };
    auto poly = [&](const std::vector<Vec2>& unit) -> const std::vector<Vec2>& {
        scratch_.clear();
        for (Vec2 u : unit) scratch_.push_back(toScreen(u));
        return scratch_;
    };
    const bool stripes = s.shape == SpriteShape::Stripes;
    part_ = poly(unitShape(s.shape));
    if (offScreen(part_.data(), part_.size())) return;  // its bands and outline lie within it
    out.shape(part_, s.color);
    if (stripes) {
        // Eight bands across the box, slid by the texture offset (the scrolling backgrounds move it).
        constexpr int kBands = 8;
        const float shift = s.textureOffset.x - std::floor(s.textureOffset.x);
        const Color band = shade(s.color, 0.82f);
        for (int k = -1; k < kBands; ++k) {
            float u0 = (static_cast<float>(k) + shift) / kBands, u1 = u0 + 0.5f / kBands;
            u0 = std::max(u0, 0.f);
            u1 = std::min(u1, 1.f);
            if (u1 <= u0) continue;
            out.shape(poly({{u0 - 0.5f, -0.5f}, {u1 - 0.5f, -0.5f}, {u1 - 0.5f, 0.5f}, {u0 - 0.5f, 0.5f}}), band);
        }
    }
    // The outline goes over the bands: the body's corners again, unfilled.
    out.shape(part_, DrawList::kNone, shade(s.color, 0.55f, 0.7f));
}

void SceneWalk::effect(const Camera& cam, const ParticleEffect& e, double time, DrawList& out) {
    if (e.sheet && e.plays() > 0) {
        // The flipbook plays once from each burst's start, for as long as its clip lasts.
        const SpriteSheet& sheet = *e.sheet.sheet;
        const SpriteSheet::Clip& clip = sheet.clips.back();
        const double age = time - e.startedAt();
        const double length = static_cast<double>(clip.frames.size()) / static_cast<double>(clip.fps);
        if (age >= 0 && age < length) {
            const Vec3 at = e.object().transform().position();
            const Vec3 facing = e.object().transform().rotateDirection({1, 0, 0});
            const float dir = facing.x < 0 ? -1.f : 1.f;  // a flash points where the gun does
            const Vec3 half{e.sheetSize.x / 2, e.sheetSize.y / 2, 0};
            auto sc = [&](float dx, float dy) {
                Vec2 p = cam.worldToScreen({at.x + dx * half.x * dir, at.y + dy * half.y, at.z});
                return Vec2{p.x, screen_.y - p.y};
            };
            out.picture(e.sheet.sheet, sheet.frameAt(clip, age), {1, 1, 1, 1});
            const Vec2 corners[4] = {sc(-1, -1), sc(1, -1), sc(1, 1), sc(-1, 1)};
            const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            out.quad(corners, uv);
        }
    }
    if (!e.isPlaying() || e.lifetime <= 0 || e.count <= 0) return;
    double age = time - e.startedAt();
    if (e.loop) age = std::fmod(age, static_cast<double>(e.lifetime));
    if (age < 0 || age > e.lifetime) return;
    const float k = static_cast<float>(age) / e.lifetime;
    const Vec3 origin = e.object().transform().position();
    const Vec2 o = cam.worldToScreen(origin);
    const float pixelsPerUnit = cam.worldToScreen(origin + Vec3{1, 0, 0}).x - o.x;
    const auto seed = static_cast<std::uint32_t>(e.startedAt() * 1000) ^ static_cast<std::uint32_t>(e.plays());
    const Color c{e.color.r, e.color.g, e.color.b, e.color.a * (1 - k)};
    for (int i = 0; i < e.count; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        const float a = 2 * kPi * (static_cast<float>(i) + 0.6f * hash01(u, seed)) / static_cast<float>(e.count);
        const float dist = e.speed * static_cast<float>(age) * (0.55f + 0.45f * hash01(u + 977, seed)) * pixelsPerUnit;
        const float half = std::max(1.f, e.size * (1 - 0.5f * k) * pixelsPerUnit / 2);
        const float x = o.x + std::cos(a) * dist, y = screen_.y - (o.y + std::sin(a) * dist);
        out.rect({x - half, y - half}, {2 * half, 2 * half}, c);
    }
}

void SceneWalk::ui(const Object& o, const UiFrame& frame, bool world, DrawList& out) {
    if (!o.shownSelf()) return;
    auto* rect = o.get<UIRect>();
    if (rect && rect->world && !world) return;  // drawn in the world
    if (rect && rect->enabled()) {
        const UIRect::Box b = rect->box();
        auto toScreen = [&](Vec2 p) {
            return Vec2{frame.origin.x + p.x * frame.scale, screen_.y - (frame.origin.y + p.y * frame.scale)};
        };
        if (auto* img = o.get<Image>(); img && img->enabled()) {
            Color c = img->color;
            if (auto* button = o.get<Button>(); button && button->enabled()) {
                if (!button->interactable)
                    c = {0.5f * c.r + 0.25f, 0.5f * c.g + 0.25f, 0.5f * c.b + 0.25f, c.a * 0.55f};
                else if (button->held())
                    c = shade(c, 0.72f);
            }
            scratch_.clear();
            for (Vec2 u : unitShape(img->shape))
                scratch_.push_back({b.min.x + (u.x + 0.5f) * b.size.x, b.min.y + (u.y + 0.5f) * b.size.y});
            // A share that is no number shows nothing (clamping would keep it NaN, and the sweep's steps an int of it).
            const float amount = std::isnan(img->fillAmount) ? 0.f : std::clamp(img->fillAmount, 0.f, 1.f);
            if (amount >= 1)
                part_ = scratch_;
            else if (img->fill == ImageFill::Radial)
                radialPart(scratch_, amount, part_);
            else
                clipRight(scratch_, b.min.x + amount * b.size.x, part_);
            if (amount > 0 && part_.size() >= 3) {
                for (Vec2& p : part_) p = toScreen(p);
                out.shape(part_, c, shade(c, 0.5f, 0.5f));
            }
        }
        if (auto* text = o.get<Text>(); text && text->enabled() && !text->text.empty()) {
            const Vec2 tl = toScreen({b.min.x, b.min.y + b.size.y}), br = toScreen({b.min.x + b.size.x, b.min.y});
            const int pixels = std::max(6, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * frame.fontScale)));
            out.label(text->text, pixels, text->color, alignOf(text->align), tl, br - tl);
        }
    }
    for (Object* child : o.children()) ui(*child, frame, world, out);
}

}  // namespace sidearm
