#include "platform/sdl/SdlPainter.hpp"

#include <algorithm>
#include <cmath>

#include "host/Log.hpp"

namespace sidearm {
namespace {

constexpr std::size_t kScaledCacheLimit = 192;  // frames kept at their screen size before unused ones go
constexpr long kMaxScaledPixels = 2048 * 2048;  // larger pictures are scaled as they are drawn

// A command reaching further than this many pixels beyond the screen's edges is first clipped to the
// screen and a margin of kClipMargin pixels around it: every number then converts to an int exactly, in
// our code and in the renderer's, whose triangles go wrong some 2^14 pixels across. Within it (wide
// backdrops, large tiles) a command is painted as it is, on the fast paths.
constexpr float kReach = 1 << 13;
constexpr float kClipMargin = 2;

std::uint32_t tinted(std::uint32_t rgba, SDL_Color t);

SDL_Color toSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* r, Log& log, std::string contentDir)
    : r_(r), log_(log), labels_(r, log, std::move(contentDir)) {}

SdlPainter::~SdlPainter() {
    for (auto& [key, s] : sheets_) SDL_DestroyTexture(s.texture);
    for (auto& [key, s] : scaled_) s.destroy();
    for (auto& [key, s] : shapes_) s.destroy();
}

Vec2 SdlPainter::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlPainter::setSurface(SDL_Surface* s) {
    const bool usable =
        s && s->pixels && (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888);
    if (!usable) s = nullptr;
    if ((s != nullptr) != (surface_ != nullptr)) {
        // Pictures made for one way of drawing are no use to the other.
        for (auto& [key, t] : scaled_) t.destroy();
        for (auto& [key, t] : shapes_) t.destroy();
        scaled_.clear();
        shapes_.clear();
    }
    surface_ = s;
}

PixelRect SdlPainter::clipRect() const {
    if (within_) return {within_->x, within_->y, within_->w, within_->h};
    return {0, 0, surface_->w, surface_->h};
}

namespace {

// The pixels the renderer fills for a rectangle: its corner cut towards zero, and its size so.
PixelRect filledBy(float x0, float y0, float x1, float y1) {
    return {static_cast<int>(x0), static_cast<int>(y0), std::max(static_cast<int>(x1 - x0), 1),
            std::max(static_cast<int>(y1 - y0), 1)};
}

}  // namespace

void SdlPainter::unhidden(PixelRect clip, std::vector<PixelRect>& out) const {
    // clip less the hole: the bands above and below it, and the parts left and right of it between them.
    out.clear();
    const int cx1 = clip.x + clip.w, cy1 = clip.y + clip.h;
    const int hx0 = std::max(hidden_.x, clip.x), hy0 = std::max(hidden_.y, clip.y);
    const int hx1 = std::min(hidden_.x + hidden_.w, cx1), hy1 = std::min(hidden_.y + hidden_.h, cy1);
    if (hx0 >= hx1 || hy0 >= hy1) {
        out.push_back(clip);
        return;
    }
    const auto add = [&](PixelRect r) {
        if (r.w > 0 && r.h > 0) out.push_back(r);
    };
    add({clip.x, clip.y, clip.w, hy0 - clip.y});
    add({clip.x, hy1, clip.w, cy1 - hy1});
    add({clip.x, hy0, hx0 - clip.x, hy1 - hy0});
    add({hx1, hy0, cx1 - hx1, hy1 - hy0});
}

void SdlPainter::findCovers(const DrawList& list) {
    if (coversOf_ == &list) return;  // this frame's, found for an earlier part
    coversOf_ = &list;
    // For each command, the largest opaque rectangle painted after it: what lies under it is painted
    // over anyway, so it is left out (the screen under a dialog, a layer under the ground).
    const auto& commands = list.commands();
    covers_.assign(commands.size() + 1, PixelRect{});
    for (std::size_t i = commands.size(); i-- > 0;) {
        PixelRect best = covers_[i + 1], mine{};
        if (auto* sh = std::get_if<DrawList::Shape>(&commands[i])) {
            const Vec2* pts = list.points().data() + sh->first;
            if (sh->count == 4 && toSdl(sh->fill).a == 255 && inReach(pts, 4) && pts[0].y == pts[1].y && pts[2].y == pts[3].y &&
                pts[0].x == pts[3].x && pts[1].x == pts[2].x)
                mine = filledBy(std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[3].y), std::max(pts[0].x, pts[1].x),
                                std::max(pts[0].y, pts[3].y));
        } else if (auto* p = std::get_if<DrawList::Picture>(&commands[i])) {
            const Vec2* c = list.points().data() + p->first;
            if (p->sheet && p->count == 4 && p->sheet->width == 1 && p->sheet->height == 1 && inReach(c, 4) &&
                (c[0].x == c[3].x || c[0].y == c[3].y) &&
                (tinted(p->sheet->frames[static_cast<std::size_t>(p->frame)][0], toSdl(p->tint)) & 0xFF) == 0xFF)
                mine = filledBy(std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}),
                                std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y}));
        }
        if (static_cast<long>(mine.w) * mine.h > static_cast<long>(best.w) * best.h) best = mine;
        covers_[i] = best;
    }
}

void SdlPainter::blit(const RunImage& image, PixelRect src, int x, int y) {
    SDL_RenderFlush(r_);  // what the renderer holds goes first, in the list's order
    unhidden(clipRect(), pieces_);
    for (const PixelRect& piece : pieces_)
        image.draw(static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, src, x, y, piece);
    drew(&image);
}

void SdlPainter::fillRect(float x0, float y0, float x1, float y1, SDL_Color c) {
    SDL_RenderFlush(r_);
    const PixelRect rect = filledBy(x0, y0, x1, y1);
    const std::uint32_t argb = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                               static_cast<std::uint32_t>(c.g) << 8 | c.b;
    unhidden(clipRect(), pieces_);
    for (const PixelRect& piece : pieces_)
        RunImage::fill(static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, rect, argb, piece);
    drew(nullptr);
}

void SdlPainter::fillPolygon(const std::vector<PolygonClip::Point>& poly, SDL_Color color) {
    plain_.clear();
    const auto at = [&](std::size_t k) {
        return SDL_Vertex{{static_cast<float>(poly[k][0]), static_cast<float>(poly[k][1])}, color, {0, 0}};
    };
    for (std::size_t i = 1; i + 1 < poly.size(); ++i)
        for (std::size_t k : {std::size_t{0}, i, i + 1}) plain_.push_back(at(k));
    if (plain_.empty()) return;
    if (batching_) return batch(nullptr, plain_);
    SDL_RenderGeometry(r_, nullptr, plain_.data(), static_cast<int>(plain_.size()), nullptr, 0);
    drew(nullptr);
}

void SdlPainter::batch(SDL_Texture* t, const std::vector<SDL_Vertex>& v) {
    if (t != batchTexture_) flush();
    batchTexture_ = t;
    batch_.insert(batch_.end(), v.begin(), v.end());
}

void SdlPainter::flush() {
    if (!batch_.empty()) {
        SDL_RenderGeometry(r_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
        drew(batchTexture_);
        batch_.clear();
    }
    batchTexture_ = nullptr;
}

void SdlPainter::beginFrame() {
    calls_ = {};
    lastTexture_ = nullptr;
}

void SdlPainter::paint(const DrawList& list) {
    beginFrame();
    const SDL_Color bg = toSdl(list.background());
    if (direct()) {
        const Vec2 screen = outputSize();
        reachMin_ = {-kReach, -kReach};
        reachMax_ = screen + Vec2{kReach, kReach};
        findCovers(list);
        hidden_ = covers_[0];
        fillRect(0, 0, screen.x, screen.y, {bg.r, bg.g, bg.b, 255});
        hidden_ = {};
    } else {
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r_);
        drew(nullptr);
    }
    paintOver(list);
    endFrame();
}

namespace {

// Whether two commands paint the same: of one kind, with the same settings and the same corners.
bool samePaint(const DrawList& a, const DrawList::Command& ca, const DrawList& b, const DrawList::Command& cb) {
    if (ca.index() != cb.index()) return false;
    const auto samePoints = [&](std::uint32_t fa, std::uint32_t fb, std::uint32_t n, bool uvs) {
        const auto pa = a.points().begin() + fa, pb = b.points().begin() + fb;
        if (!std::equal(pa, pa + n, pb)) return false;
        return !uvs || std::equal(a.uvs().begin() + fa, a.uvs().begin() + fa + n, b.uvs().begin() + fb);
    };
    if (auto* sa = std::get_if<DrawList::Shape>(&ca)) {
        const auto& sb = std::get<DrawList::Shape>(cb);
        return sa->count == sb.count && sa->fill == sb.fill && sa->line == sb.line &&
               samePoints(sa->first, sb.first, sa->count, false);
    }
    if (auto* pa = std::get_if<DrawList::Picture>(&ca)) {
        const auto& pb = std::get<DrawList::Picture>(cb);
        return pa->sheet == pb.sheet && pa->frame == pb.frame && pa->tint == pb.tint && pa->count == pb.count &&
               samePoints(pa->first, pb.first, pa->count, true);
    }
    return std::get<DrawList::Label>(ca) == std::get<DrawList::Label>(cb);
}

}  // namespace

bool SdlPainter::extent(const DrawList& list, const DrawList::Command& c, std::array<float, 4>& box) {
    const auto add = [&](float x0, float y0, float x1, float y1) {
        box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0), box[2] = std::max(box[2], x1),
        box[3] = std::max(box[3], y1);
    };
    const auto corners = [&](std::uint32_t first, std::uint32_t count) {
        const Vec2* pts = list.points().data() + first;
        if (!PolygonClip::finite(pts, count)) return false;
        for (std::uint32_t i = 0; i < count; ++i) add(pts[i].x, pts[i].y, pts[i].x, pts[i].y);
        return true;
    };
    if (auto* s = std::get_if<DrawList::Shape>(&c)) return corners(s->first, s->count);
    if (auto* p = std::get_if<DrawList::Picture>(&c)) return corners(p->first, p->count);
    const auto& l = std::get<DrawList::Label>(c);
    if (!PolygonClip::finite(&l.min, 1) || !PolygonClip::finite(&l.size, 1)) return false;
    const Vec2 max = l.min + l.size;
    if (!inReach(&l.min, 1) || !inReach(&max, 1)) return true;  // painted nowhere
    const SDL_Rect r = labels_.extent(l);
    if (r.w > 0)
        add(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h));
    return true;
}

namespace {

// Pixels of a rectangle.
long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// The smallest rectangle holding both.
SDL_Rect bounds(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

SDL_Rect SdlPainter::paintChanges(const DrawList& before, const DrawList& list) {
    const Vec2 screen = outputSize();
    const SDL_Rect all{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
    reachMin_ = {-kReach, -kReach};
    reachMax_ = screen + Vec2{kReach, kReach};
    bool whole = !(before.background() == list.background()) || before.commands().size() != list.commands().size();
    // Each change's screen area, as apart as they lie: a figure walking under a sliding sky repaints the
    // sky's strip and the figure, not all that lies between them.
    parts_.clear();
    const auto add = [&](const std::array<float, 4>& box) {
        if (box[2] < box[0]) return;
        // A pixel around for the renderers' rounding, and for outlines drawn along the corners.
        SDL_Rect part{static_cast<int>(std::floor(std::max(box[0], -4.f))) - 2,
                      static_cast<int>(std::floor(std::max(box[1], -4.f))) - 2, 0, 0};
        part.w = static_cast<int>(std::ceil(std::min(box[2], screen.x + 4))) + 2 - part.x;
        part.h = static_cast<int>(std::ceil(std::min(box[3], screen.y + 4))) + 2 - part.y;
        SDL_Rect on;
        if (!SDL_IntersectRect(&part, &all, &on)) return;
        // Parts that touch become one, and so on until none touch: no pixel is painted twice.
        for (std::size_t i = 0; i < parts_.size();) {
            if (SDL_HasIntersection(&parts_[i], &on) == SDL_TRUE) {
                on = bounds(on, parts_[i]);
                parts_[i] = parts_.back();
                parts_.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        parts_.push_back(on);
    };
    for (std::size_t i = 0; !whole && i < list.commands().size(); ++i) {
        const auto &was = before.commands()[i], &now = list.commands()[i];
        if (samePaint(before, was, list, now)) continue;
        std::array<float, 4> a{kReach, kReach, -kReach, -kReach}, b = a;
        whole = !extent(before, was, a) || !extent(list, now, b);
        add(a);
        add(b);
        // Once over half the screen, it is painted whole: the rest need not be measured (a scrolling level).
        long pixels = 0;
        for (const SDL_Rect& p : parts_) pixels += area(p);
        whole = whole || pixels * 2 > area(all);
    }
    // Many small parts cost more in passes over the list than they save in pixels: one part holds them.
    constexpr std::size_t kMostParts = 8;
    if (parts_.size() > kMostParts) {
        for (std::size_t i = 1; i < parts_.size(); ++i) parts_[0] = bounds(parts_[0], parts_[i]);
        parts_.resize(1);
    }
    long pixels = 0;
    SDL_Rect changed{0, 0, 0, 0};
    for (const SDL_Rect& p : parts_) pixels += area(p), changed = area(changed) > 0 ? bounds(changed, p) : p;
    // Most of the screen changed: painted whole, without the cost of keeping to parts.
    if (whole || pixels * 2 > area(all)) {
        paint(list);
        return all;
    }
    beginFrame();
    const SDL_Color bg = toSdl(list.background());
    for (const SDL_Rect& part : parts_) {
        SDL_RenderSetClipRect(r_, &part);
        within_ = &part;
        if (direct()) {
            findCovers(list);
            hidden_ = covers_[0];
            fillRect(static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.x + part.w),
                     static_cast<float>(part.y + part.h), {bg.r, bg.g, bg.b, 255});
            hidden_ = {};
        } else {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(r_, &part);
            drew(nullptr);
        }
        paintOver(list);
        within_ = nullptr;
        SDL_RenderSetClipRect(r_, nullptr);
    }
    endFrame();
    return changed;
}

void SdlPainter::endFrame() {
    coversOf_ = nullptr;  // the next frame's list may sit where this one did
    last_ = calls_;
    ++frame_;
    if (shapes_.size() > kScaledCacheLimit)
        std::erase_if(shapes_, [&](auto& kv) {
            if (frame_ - kv.second.lastUsed < 60) return false;
            kv.second.destroy();
            return true;
        });
    // Frames drawn at a size no longer on screen (a zoom, a figure gone) go after a while.
    if (scaled_.size() > kScaledCacheLimit)
        std::erase_if(scaled_, [&](auto& kv) {
            if (frame_ - kv.second.lastUsed < 60) return false;
            kv.second.destroy();
            return true;
        });
    labels_.endFrame();
}

bool SdlPainter::inReach(const Vec2* pts, std::uint32_t count) const {
    return PolygonClip::within(pts, count, reachMin_, reachMax_);
}

void SdlPainter::paintOver(const DrawList& list) {
    const Vec2 screen = outputSize();
    reachMin_ = {-kReach, -kReach};
    reachMax_ = screen + Vec2{kReach, kReach};
    clipMin_ = {-kClipMargin, -kClipMargin};
    clipMax_ = screen + Vec2{kClipMargin, kClipMargin};
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (direct()) findCovers(list);
    for (std::size_t i = 0; i < list.commands().size(); ++i) {
        const DrawList::Command& c = list.commands()[i];
        hidden_ = direct() ? covers_[i + 1] : PixelRect{};
        if (within_) {
            // Painting a part: a command that touches none of it is not handed to the renderer at all.
            std::array<float, 4> box{kReach, kReach, -kReach, -kReach};
            if (extent(list, c, box) &&
                (box[2] + 2 < static_cast<float>(within_->x) || box[3] + 2 < static_cast<float>(within_->y) ||
                 box[0] - 2 > static_cast<float>(within_->x + within_->w) ||
                 box[1] - 2 > static_cast<float>(within_->y + within_->h)))
                continue;
        }
        if (auto* s = std::get_if<DrawList::Shape>(&c)) {
            const Vec2* pts = list.points().data() + s->first;
            if (inReach(pts, s->count)) {
                shape(pts, s->count, s->fill, s->line);
            } else if (PolygonClip::finite(pts, s->count)) {  // a shape with no place on screen is not painted
                clip_.toBox(pts, nullptr, s->count, clipMin_, clipMax_, clipped_);
                clippedPts_.clear();
                for (const PolygonClip::Point& c : clipped_)
                    clippedPts_.push_back({static_cast<float>(c[0]), static_cast<float>(c[1])});
                shape(clippedPts_.data(), static_cast<std::uint32_t>(clippedPts_.size()), s->fill, s->line);
            }
        } else if (auto* l = std::get_if<DrawList::Label>(&c))
            label(*l);
        else if (auto* p = std::get_if<DrawList::Picture>(&c))
            picture(list, *p);
    }
    hidden_ = {};
    if (!within_) coversOf_ = nullptr;  // a list painted whole may change before it is painted again
    flush();
}

void SdlPainter::shape(const Vec2* pts, std::uint32_t count, Color fill, Color line) {
    if (count < 2) return;
    auto at = [&](std::uint32_t i) { return SDL_FPoint{pts[i].x, pts[i].y}; };
    const bool box = count == 4 && pts[0].y == pts[1].y && pts[2].y == pts[3].y && pts[0].x == pts[3].x && pts[1].x == pts[2].x;
    if (batching_ && count >= 3 && fill.a > 0) {
        const SDL_Color col = toSdl(fill);
        vertices_.clear();
        for (std::uint32_t i = 1; i + 1 < count; ++i)
            for (const SDL_FPoint& p : {at(0), at(i), at(i + 1)}) vertices_.push_back({p, col, {0, 0}});
        batch(nullptr, vertices_);
    } else if (box && fill.a > 0 && direct()) {
        fillRect(std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[3].y), std::max(pts[0].x, pts[1].x),
                 std::max(pts[0].y, pts[3].y), toSdl(fill));
    } else if (box && fill.a > 0) {
        // An upright box (panels, bars, buttons) is a filled rectangle: much cheaper than two triangles.
        const SDL_Color col = toSdl(fill);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        const float x0 = std::min(pts[0].x, pts[1].x), y0 = std::min(pts[0].y, pts[3].y);
        const SDL_FRect rect{x0, y0, std::max(pts[0].x, pts[1].x) - x0, std::max(pts[0].y, pts[3].y) - y0};
        SDL_RenderFillRectF(r_, &rect);
        drew(nullptr);
    } else if (count >= 3 && fill.a > 0 && cachedShape(pts, count, fill)) {
        // Drawn from the picture of the same shape made on an earlier frame.
    } else if (count >= 3 && fill.a > 0) {
        // A fan about the first corner.
        const SDL_Color col = toSdl(fill);
        vertices_.clear();
        for (std::uint32_t i = 1; i + 1 < count; ++i)
            for (const SDL_FPoint& p : {at(0), at(i), at(i + 1)}) vertices_.push_back({p, col, {0, 0}});
        SDL_RenderGeometry(r_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
        drew(nullptr);
    }
    if (line.a > 0) {
        flush();  // lines are no triangles: what was queued goes first
        const SDL_Color col = toSdl(line);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        line_.clear();
        for (std::uint32_t i = 0; i < count; ++i) line_.push_back(at(i));
        line_.push_back(at(0));
        SDL_RenderDrawLinesF(r_, line_.data(), static_cast<int>(line_.size()));
        drew(nullptr);
    }
}

SDL_Texture* SdlPainter::sheetTexture(const std::shared_ptr<const SpriteSheet>& sheet) {
    // One texture a sheet, its frames stacked top to bottom; a sheet whose owner let it go is made again.
    auto it = sheets_.find(sheet.get());
    if (it != sheets_.end() && it->second.sheet.lock() == sheet) return it->second.texture;
    if (it != sheets_.end()) {
        SDL_DestroyTexture(it->second.texture);
        sheets_.erase(it);
    }
    const SpriteSheet& s = *sheet;
    const int frames = static_cast<int>(s.frames.size());
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s.width, s.height * frames);
    if (!tex) {
        if (!sheetWarned_) log_.warning(std::string("a sprite sheet cannot become a texture: ") + SDL_GetError());
        sheetWarned_ = true;
        return nullptr;
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(s.width * s.height * frames));
    for (const auto& f : s.frames) pixels.insert(pixels.end(), f.begin(), f.end());
    SDL_UpdateTexture(tex, nullptr, pixels.data(), s.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // crisp pixels at every zoom
    sheets_[sheet.get()] = {sheet, tex};
    return tex;
}

namespace {

// One screen axis of an upright quad as an affine map from a texture coordinate: screen = a + b * t.
struct AxisMap {
    float a = 0, b = 0;
    static AxisMap through(float s0, float t0, float s1, float t1) {
        AxisMap m;
        m.b = t1 != t0 ? (s1 - s0) / (t1 - t0) : 0;
        m.a = s0 - m.b * t0;
        return m;
    }
    float fullMin() const { return std::min(a, a + b); }
    float fullMax() const { return std::max(a, a + b); }
    // Pixels the whole frame covers, from its rounded start to its rounded end: so a neighbour that starts
    // where it ends starts on the next pixel, whatever the fractions (rounding the width alone leaves seams).
    int pixels() const { return static_cast<int>(std::lround(fullMax()) - std::lround(fullMin())); }
};

std::uint32_t tinted(std::uint32_t rgba, SDL_Color t) {
    const auto ch = [](std::uint32_t v, Uint8 m) { return (v * m + 127) / 255; };
    return ch(rgba >> 24, t.r) << 24 | ch((rgba >> 16) & 0xFF, t.g) << 16 | ch((rgba >> 8) & 0xFF, t.b) << 8 |
           ch(rgba & 0xFF, t.a);
}

}  // namespace

const SdlPainter::ScaledTexture* SdlPainter::scaledFrame(const std::shared_ptr<const SpriteSheet>& sheet, const ScaledKey& key) {
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        // The same owner means the same live sheet, found without the atomic counting of lock().
        if (!it->second.sheet.owner_before(sheet) && !sheet.owner_before(it->second.sheet)) {
            it->second.lastUsed = frame_;
            return &it->second;
        }
        it->second.destroy();
        scaled_.erase(it);
    }
    // The frame drawn once at the size it shows on screen, turned and mirrored as it shows, tint applied:
    // later frames copy it pixel for pixel, which every renderer does fastest.
    const SpriteSheet& s = *sheet;
    const auto& px = s.frames[static_cast<std::size_t>(key.frame)];
    const SDL_Color tint{key.tint[0], key.tint[1], key.tint[2], key.tint[3]};
    // ARGB: the format windows' surfaces mostly have, whose blended copies take the renderers' fast paths.
    // The frame is tinted and converted once; each pixel of the picture then only picks one of these.
    source_.resize(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t c = tinted(px[i], tint);
        source_[i] = (c & 0xFF) << 24 | c >> 8;
    }
    // The source pixel a picture pixel shows is the sum of a part chosen by its column and one by its row
    // (the row and column of the frame, or the other way round when turned by a quarter).
    const auto pick = [&](int n, bool flip, int across, int stride, std::vector<std::size_t>& out) {
        out.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            if (flip) t = 1 - t;
            out[static_cast<std::size_t>(i)] =
                static_cast<std::size_t>(std::clamp(static_cast<int>(t * static_cast<float>(across)), 0, across - 1) * stride);
        }
    };
    pick(key.w, key.flipX, key.transposed ? s.height : s.width, key.transposed ? s.width : 1, columns_);
    pick(key.h, key.flipY, key.transposed ? s.width : s.height, key.transposed ? 1 : s.width, rows_);
    std::vector<std::uint32_t>& out = scaledPixels_;  // kept between pictures: no fresh pages to fault in each time
    out.resize(static_cast<std::size_t>(key.w) * static_cast<std::size_t>(key.h));
    // The fully opaque rows at the bottom (the body of a hill, a tile) become a texture of their own that is
    // copied without blending, which costs a fraction of a blended copy; above them only the inked part is copied.
    int solidFrom = key.h, ix0 = key.w, iy0 = key.h, ix1 = 0, iy1 = 0;
    bool solidSoFar = true;  // every row below this one is opaque
    for (int y = key.h - 1; y >= 0; --y) {
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(key.w);
        const std::uint32_t* from = source_.data() + rows_[static_cast<std::size_t>(y)];
        std::uint32_t all = 0xFFFFFFFF;
        int first = key.w, last = -1;
        for (int x = 0; x < key.w; ++x) {
            const std::uint32_t c = from[columns_[static_cast<std::size_t>(x)]];
            row[x] = c;
            all &= c;
            if (c >> 24) first = std::min(first, x), last = x;
        }
        if (solidSoFar && (all >> 24) == 0xFF) {
            solidFrom = y;
            continue;
        }
        solidSoFar = false;
        if (last >= first)
            ix0 = std::min(ix0, first), ix1 = std::max(ix1, last + 1), iy0 = std::min(iy0, y), iy1 = std::max(iy1, y + 1);
    }
    auto make = [&](int from, int to, bool blend) -> SDL_Texture* {
        if (to <= from) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, key.w, to - from);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, out.data() + static_cast<std::size_t>(from) * static_cast<std::size_t>(key.w), key.w * 4);
        SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        return t;
    };
    const SDL_Rect ink = ix1 > ix0 ? SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0} : SDL_Rect{0, 0, 0, 0};
    if (direct())
        return &(scaled_[key] = ScaledTexture{sheet, nullptr, nullptr, solidFrom, frame_, ink,
                                              std::make_shared<RunImage>(out.data(), key.w, key.h, key.w)});
    ScaledTexture entry{sheet, make(0, solidFrom, true), make(solidFrom, key.h, false), solidFrom, frame_, ink, nullptr};
    if (!entry.texture && !entry.solid) return nullptr;
    return &(scaled_[key] = entry);
}

void SdlPainter::picture(const DrawList& list, const DrawList::Picture& p) {
    if (!p.sheet || p.count < 4 || p.tint.a <= 0) return;
    const SpriteSheet& sheet = *p.sheet;
    const SDL_Color col = toSdl(p.tint);
    const Vec2* pts = list.points().data() + p.first;
    const Vec2* uvs = list.uvs().data() + p.first;
    vertices_.clear();
    for (std::uint32_t q = 0; q + 3 < p.count; q += 4) {
        const Vec2* c = pts + q;
        const Vec2* uv = uvs + q;
        const float frames = static_cast<float>(sheet.frames.size());
        const auto vertex = [&](Vec2 at, Vec2 t) {
            vertices_.push_back({{at.x, at.y}, col, {t.x, (static_cast<float>(p.frame) + t.y) / frames}});
        };
        if (!inReach(c, 4)) {
            // Reaching far off the screen: the part within reach, as a fan through the geometry path.
            if (!PolygonClip::finite(c, 4) || !PolygonClip::finite(uv, 4)) continue;
            clip_.toBox(c, uv, 4, clipMin_, clipMax_, clipped_);
            if (clipped_.size() < 3) continue;
            double lo[2] = {clipped_[0][2], clipped_[0][3]}, hi[2] = {lo[0], lo[1]};
            for (const PolygonClip::Point& k : clipped_)
                for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], k[2 + a]), hi[a] = std::max(hi[a], k[2 + a]);
            const double size[2] = {static_cast<double>(sheet.width), static_cast<double>(sheet.height)};
            const bool narrow[2] = {(hi[0] - lo[0]) * size[0] < 1, (hi[1] - lo[1]) * size[1] < 1};
            if (!narrow[0] && !narrow[1]) {
                for (std::size_t i = 1; i + 1 < clipped_.size(); ++i)
                    for (std::size_t k : {std::size_t{0}, i, i + 1}) {
                        const PolygonClip::Point& a = clipped_[k];
                        vertex({static_cast<float>(a[0]), static_cast<float>(a[1])},
                               {static_cast<float>(a[2]), static_cast<float>(a[3])});
                    }
                continue;
            }
            // The screen shows less than one of the sheet's pixels across one way, which the renderer's texture
            // mapping (in floats) no longer tells apart: each pixel of the sheet in view is a plain fill, in
            // strips along the other way.
            const int along = narrow[0] ? 1 : 0, across = 1 - along;
            const auto texel = [&](int a, double t) { return static_cast<int>(std::clamp(t * size[a], 0.0, size[a] - 1)); };
            const int fixed = texel(across, (lo[across] + hi[across]) / 2);
            for (int i = texel(along, lo[along]), last = texel(along, hi[along]); i <= last; ++i) {
                strip_ = clipped_;
                clip_.cut(strip_, 2 + along, i / size[along], true);
                clip_.cut(strip_, 2 + along, (i + 1) / size[along], false);
                const int x = along == 0 ? i : fixed, y = along == 0 ? fixed : i;
                const std::uint32_t px =
                    tinted(sheet.frames[static_cast<std::size_t>(p.frame)][static_cast<std::size_t>(y * sheet.width + x)], col);
                fillPolygon(strip_, {static_cast<Uint8>(px >> 24), static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8),
                                     static_cast<Uint8>(px)});
            }
            continue;
        }
        const float minX = std::min({c[0].x, c[1].x, c[2].x}), maxX = std::max({c[0].x, c[1].x, c[2].x});
        const float minY = std::min({c[0].y, c[1].y, c[2].y}), maxY = std::max({c[0].y, c[1].y, c[2].y});
        // A plain fill (a one-pixel sheet) is a rectangle of its colour.
        if (!batching_ && sheet.width == 1 && sheet.height == 1 && (c[0].x == c[3].x || c[0].y == c[3].y)) {
            const std::uint32_t px = tinted(sheet.frames[static_cast<std::size_t>(p.frame)][0], col);
            if (direct()) {
                fillRect(minX, minY, maxX, maxY,
                         {static_cast<Uint8>(px >> 24), static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8),
                          static_cast<Uint8>(px)});
                continue;
            }
            SDL_SetRenderDrawColor(r_, static_cast<Uint8>(px >> 24), static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8),
                                   static_cast<Uint8>(px));
            const bool opaque = (px & 0xFF) == 0xFF;
            if (opaque) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);  // an opaque fill need not blend
            const SDL_FRect rect{minX, minY, maxX - minX, maxY - minY};
            SDL_RenderFillRectF(r_, &rect);
            drew(nullptr);
            if (opaque) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
            continue;
        }
        // Upright quads, turned by a quarter or not (nearly every tile, figure and layer), are copies of a
        // frame drawn once at its screen size; others go through the geometry path.
        // (Within a hundredth of a pixel: a quarter turn leaves rounding dust in the corners.)
        const auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        const bool along = same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x);
        const bool across = same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[0].y, c[3].y) && same(c[1].y, c[2].y);
        if (!batching_ && (along || across)) {
            // Edge 0-1 runs along u, edge 0-3 along v; along x and y on screen, or the other way round.
            const AxisMap mu =
                along ? AxisMap::through(c[0].x, uv[0].x, c[1].x, uv[1].x) : AxisMap::through(c[0].y, uv[0].x, c[1].y, uv[1].x);
            const AxisMap mv =
                along ? AxisMap::through(c[0].y, uv[0].y, c[3].y, uv[3].y) : AxisMap::through(c[0].x, uv[0].y, c[3].x, uv[3].y);
            const AxisMap& mx = along ? mu : mv;
            const AxisMap& my = along ? mv : mu;
            // A frame shown larger than the largest picture (a sliver of a huge texture) is drawn as it goes.
            const bool fits = std::fabs(mx.b) <= kMaxScaledPixels && std::fabs(my.b) <= kMaxScaledPixels;
            const int w = fits ? mx.pixels() : 0;
            const int h = fits ? my.pixels() : 0;
            if (w > 0 && h > 0 && static_cast<long>(w) * h <= kMaxScaledPixels) {
                ScaledKey key{p.sheet.get(), p.frame, w, h, across, mx.b < 0, my.b < 0, {col.r, col.g, col.b, col.a}};
                if (const ScaledTexture* tex = scaledFrame(p.sheet, key)) {
                    const int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
                    const int fx = static_cast<int>(std::lround(mx.fullMin())), fy = static_cast<int>(std::lround(my.fullMin()));
                    SDL_Rect src{x0 - fx, y0 - fy, static_cast<int>(std::lround(maxX)) - x0,
                                 static_cast<int>(std::lround(maxY)) - y0};
                    src.w = std::min(src.w, w - src.x);
                    src.h = std::min(src.h, h - src.y);
                    if (src.w <= 0 || src.h <= 0) continue;
                    if (tex->image) {
                        blit(*tex->image, {src.x, src.y, src.w, src.h}, x0, y0);
                        continue;
                    }
                    // The part above the opaque rows blends; the rest is copied as it is.
                    const int split = std::clamp(tex->solidFrom - src.y, 0, src.h);
                    SDL_Rect top{src.x, src.y, src.w, split}, inked;
                    if (split > 0 && tex->texture && SDL_IntersectRect(&top, &tex->ink, &inked)) {
                        const SDL_Rect at{x0 + inked.x - src.x, y0 + inked.y - src.y, inked.w, inked.h};
                        SDL_RenderCopy(r_, tex->texture, &inked, &at);
                        drew(tex->texture);
                    }
                    if (split < src.h && tex->solid) {
                        const SDL_Rect bottom{src.x, src.y + split - tex->solidFrom, src.w, src.h - split};
                        const SDL_Rect at{x0, y0 + split, src.w, src.h - split};
                        SDL_RenderCopy(r_, tex->solid, &bottom, &at);
                        drew(tex->solid);
                    }
                    continue;
                }
            }
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) vertex(c[i], uv[i]);
    }
    if (!vertices_.empty())
        if (SDL_Texture* tex = sheetTexture(p.sheet)) {
            if (batching_) return batch(tex, vertices_);
            SDL_RenderGeometry(r_, tex, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
            drew(tex);
        }
}

bool SdlPainter::cachedShape(const Vec2* pts, std::uint32_t count, Color fill) {
    // Filling triangles costs a renderer far more per pixel than copying a picture, and the same buttons
    // and discs come back every frame: each shape is filled once into a picture of its own, keyed by its
    // corners (to a quarter pixel, relative to its bounding box) and colour, and copied after that.
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (std::uint32_t i = 1; i < count; ++i) {
        x0 = std::min(x0, pts[i].x), y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x), y1 = std::max(y1, pts[i].y);
    }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    const int w = static_cast<int>(std::ceil(x1)) - left, h = static_cast<int>(std::ceil(y1)) - top;
    if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxScaledPixels) return false;
    const SDL_Color col = toSdl(fill);
    std::vector<int>& key = shapeKey_;
    key.assign({w, h, col.r, col.g, col.b, col.a});
    for (std::uint32_t i = 0; i < count; ++i) {
        key.push_back(static_cast<int>(std::lround((pts[i].x - static_cast<float>(left)) * 4)));
        key.push_back(static_cast<int>(std::lround((pts[i].y - static_cast<float>(top)) * 4)));
    }
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
        SDL_Texture* tex = nullptr;
        if (soft) {
            SDL_SetRenderDrawColor(soft, 0, 0, 0, 0);
            SDL_RenderClear(soft);
            std::vector<SDL_Vertex> v;
            const SDL_FPoint o{pts[0].x - static_cast<float>(left), pts[0].y - static_cast<float>(top)};
            for (std::uint32_t i = 1; i + 1 < count; ++i)
                for (std::uint32_t k : {i, i + 1}) {
                    if (k == i) v.push_back({o, col, {0, 0}});
                    v.push_back({{pts[k].x - static_cast<float>(left), pts[k].y - static_cast<float>(top)}, col, {0, 0}});
                }
            SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(soft, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
            SDL_RenderFlush(soft);
            SDL_DestroyRenderer(soft);
            tex = direct() ? nullptr : SDL_CreateTextureFromSurface(r_, surface);
        }
        if (soft && direct() && SDL_LockSurface(surface) == 0) {
            // Kept as runs of pixels, copied straight into the surface.
            auto image = std::make_shared<RunImage>(static_cast<const std::uint32_t*>(surface->pixels), w, h, surface->pitch / 4);
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
            const CachedShape& made =
                shapes_.emplace(key, CachedShape{nullptr, nullptr, 0, 0, frame_, std::move(image)}).first->second;
            blit(*made.image, {0, 0, w, h}, left, top);
            return true;
        }
        // The longest run of rows with every pixel opaque (the body of a rounded button).
        int solidFrom = 0, solidTo = 0;
        if (tex && SDL_LockSurface(surface) == 0) {
            for (int y = 0, run = 0; y < h; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
                run = std::all_of(row, row + w, [](std::uint32_t c) { return (c >> 24) == 0xFF; }) ? run + 1 : 0;
                if (run > solidTo - solidFrom) solidFrom = y + 1 - run, solidTo = y + 1;
            }
            SDL_UnlockSurface(surface);
        }
        SDL_Texture* solid = solidTo > solidFrom ? SDL_CreateTextureFromSurface(r_, surface) : nullptr;
        if (solid)
            SDL_SetTextureBlendMode(solid, SDL_BLENDMODE_NONE);
        else
            solidFrom = solidTo = 0;
        SDL_FreeSurface(surface);
        if (!tex) return false;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        it = shapes_.emplace(key, CachedShape{tex, solid, solidFrom, solidTo, frame_, nullptr}).first;
    }
    const CachedShape& c = it->second;
    it->second.lastUsed = frame_;
    if (c.image) {
        blit(*c.image, {0, 0, w, h}, left, top);
        return true;
    }
    // Rows above and below the opaque ones blend; those between are copied as they are.
    const auto copy = [&](SDL_Texture* t, int from, int to) {
        if (to <= from) return;
        const SDL_Rect src{0, from, w, to - from}, dst{left, top + from, w, to - from};
        SDL_RenderCopy(r_, t, &src, &dst);
        drew(t);
    };
    copy(c.texture, 0, c.solid ? c.solidFrom : h);
    if (c.solid) {
        copy(c.solid, c.solidFrom, c.solidTo);
        copy(c.texture, c.solidTo, h);
    }
    return true;
}

void SdlPainter::label(const DrawList::Label& l) {
    // A text is one copy of a texture of its own size: placed beyond reach, it is off the screen.
    const Vec2 max = l.min + l.size;
    if (!inReach(&l.min, 1) || !inReach(&max, 1)) return;
    if (direct()) {
        const SdlLabels::Straight s = labels_.straight(l);
        if (s.image) blit(*s.image, {0, 0, s.image->width(), s.image->height()}, s.x, s.y);
        return;
    }
    flush();
    if (SDL_Texture* t = labels_.paint(l)) drew(t, 2);
}

}  // namespace sidearm
