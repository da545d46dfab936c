#include "platform/sdl/SdlLabels.hpp"

#include <algorithm>
#include <cmath>

#include "host/Log.hpp"

namespace sidearm {
namespace {

constexpr std::size_t kTextCacheLimit = 256;  // distinct strings kept before unused ones are dropped
constexpr int kMinLabelPixels = 6;            // below this a text cannot be read anyway
constexpr int kMaxLabelPixels = 2048;         // a text set larger would be a texture of gigabytes

}  // namespace

SdlLabels::SdlLabels(SDL_Renderer* r, Log& log, std::string contentDir) : r_(r), log_(log), contentDir_(std::move(contentDir)) {
    if (TTF_Init() != 0) {
        log_.warning(std::string("text cannot be drawn: ") + TTF_GetError());
        fontWarned_ = true;
    }
}

SdlLabels::~SdlLabels() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

void SdlLabels::endFrame() {
    ++frame_;
    // Strings not drawn for a while go, so ever-changing texts (timers) do not pile up textures.
    if (texts_.size() > kTextCacheLimit)
        std::erase_if(texts_, [&](auto& kv) {
            if (frame_ - kv.second.lastUsed < 2) return false;
            SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    if (composites_.size() > kTextCacheLimit)
        std::erase_if(composites_, [&](auto& kv) { return frame_ - kv.second.lastUsed >= 2; });
}

TTF_Font* SdlLabels::font(int pixels) {
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (TTF_WasInit())
        for (const std::string& folder :
             {contentDir_.empty() ? std::string() : contentDir_ + "/fonts", std::string(kSystemFontFolder)})
            for (const char* name : kFonts)
                if (!f && !folder.empty()) f = TTF_OpenFont((folder + "/" + name).c_str(), pixels);
    if (!f && !fontWarned_) {
        log_.warning(std::string("the UI font cannot be opened: ") + TTF_GetError());
        fontWarned_ = true;
    }
    fonts_[pixels] = f;
    return f;
}

namespace {

// The smallest rectangle holding every pixel of a surface that is not fully clear; cover gets every pixel's alpha.
SDL_Rect inkOf(SDL_Surface* s, std::vector<std::uint8_t>& cover) {
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
        cover.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                cover[static_cast<std::size_t>(y * argb->w + x)] = static_cast<std::uint8_t>(row[x] >> 24);
                if (row[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
        }
        SDL_FreeSurface(argb);
    } else {
        return {0, 0, s->w, s->h};
    }
    return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

}  // namespace

const SdlLabels::TextTexture* SdlLabels::textTexture(const std::string& text, int pixels) {
    // One white texture per string and size; the colour is applied as a modulation when drawn,
    // so a text that only changes colour (a flashing warning) needs no new texture.
    const std::string key = std::to_string(pixels) + '\n' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, surface);
    TextTexture entry{tex, surface->w, surface->h, frame_, {}, {}, pixels};
    entry.ink = inkOf(surface, entry.cover);
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(key, entry).first->second;
}

SdlLabels::Placed SdlLabels::place(const DrawList::Label& l) {
    const int asked = std::clamp(l.pixels, kMinLabelPixels, kMaxLabelPixels);
    const TextTexture* t = textTexture(l.text, asked);
    if (!t) return {};
    // A text wider (or taller) than its rectangle is set smaller until it fits, so a long label never
    // spills out of its button or panel whatever the window's size.
    for (int pixels = asked; (t->w > l.size.x || t->h > l.size.y) && pixels > kMinLabelPixels;) {
        const float fit = std::min(l.size.x / static_cast<float>(t->w), l.size.y / static_cast<float>(t->h));
        pixels = std::max(kMinLabelPixels, std::min(pixels - 1, static_cast<int>(static_cast<float>(pixels) * fit)));
        const TextTexture* smaller = textTexture(l.text, pixels);
        if (!smaller) break;
        t = smaller;
    }
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    float x = l.min.x + (l.size.x - w) / 2;
    if (l.align == DrawList::Align::Left) x = l.min.x;
    if (l.align == DrawList::Align::Right) x = l.min.x + l.size.x - w;
    const float y = l.min.y + (l.size.y - h) / 2;
    // A soft dark shadow keeps light text readable over bright art.
    const float off = std::max(1.f, static_cast<float>(asked) / 18);
    return {t, x, y, off};
}

SDL_Rect SdlLabels::extent(const DrawList::Label& l) {
    const Placed p = place(l);
    if (!p.t || p.t->ink.w <= 0) return {0, 0, 0, 0};
    // Whole pixels around the text and its shadow, a pixel more for the renderer's rounding of corners.
    const int x0 = static_cast<int>(std::floor(p.x)) - 1, y0 = static_cast<int>(std::floor(p.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(p.x + p.off + static_cast<float>(p.t->w))) + 1;
    const int y1 = static_cast<int>(std::ceil(p.y + p.off + static_cast<float>(p.t->h))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

SdlLabels::Straight SdlLabels::straight(const DrawList::Label& l) {
    const Placed placed = place(l);
    const TextTexture* t = placed.t;
    if (!t || t->ink.w <= 0 || t->cover.size() != static_cast<std::size_t>(t->w) * static_cast<std::size_t>(t->h)) return {};
    const auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    const std::uint32_t r = ch(l.color.r), g = ch(l.color.g), b = ch(l.color.b), a = ch(l.color.a);
    // Where the renderer would put the text and its shadow: each corner's whole pixel (cut towards zero), so
    // the shadow lies a whole pixel more or less away as the fractions fall.
    const int x = static_cast<int>(placed.x), y = static_cast<int>(placed.y);
    const int offX = static_cast<int>(placed.x + placed.off) - x, offY = static_cast<int>(placed.y + placed.off) - y;
    const std::string key = std::to_string(t->pixels) + ' ' + std::to_string(offX) + ' ' + std::to_string(offY) + '\n' + l.text;
    Composite& c = composites_[{key, r << 24 | g << 16 | b << 8 | a}];
    c.lastUsed = frame_;
    if (!c.image) {
        // The shadow (black at 45% of the text's alpha, one offset down and right) with the text over it,
        // premultiplied: one copy where painting through the renderer takes two, each modulated.
        const int w = t->w + std::max(offX, 0), h = t->h + std::max(offY, 0);
        const std::uint32_t shadowAlpha = static_cast<std::uint32_t>(static_cast<float>(a) * 0.45f);
        const auto mul = [](std::uint32_t v, std::uint32_t m) { return (v * m + 127) / 255; };
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const auto coverAt = [&](int cx, int cy) -> std::uint32_t {
            return cx >= 0 && cy >= 0 && cx < t->w && cy < t->h ? t->cover[static_cast<std::size_t>(cy * t->w + cx)] : 0;
        };
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const std::uint32_t ta = mul(coverAt(px, py), a), sa = mul(coverAt(px - offX, py - offY), shadowAlpha);
                const std::uint32_t outA = ta + mul(sa, 255 - ta);
                pixels[static_cast<std::size_t>(py * w + px)] = outA << 24 | mul(r, ta) << 16 | mul(g, ta) << 8 | mul(b, ta);
            }
        c.image = std::make_unique<RunImage>(pixels.data(), w, h, w, true);
    }
    return {c.image.get(), x, y};
}

SDL_Texture* SdlLabels::paint(const DrawList::Label& l) {
    const Placed placed = place(l);
    const TextTexture* t = placed.t;
    if (!t) return nullptr;
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h), x = placed.x, y = placed.y, off = placed.off;
    const auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    const SDL_Color c{ch(l.color.r), ch(l.color.g), ch(l.color.b), ch(l.color.a)};
    if (t->ink.w <= 0) return nullptr;
    // Only the inked part is copied, which blends a fraction of the pixels. Renderers place a copy at the
    // whole pixel its corner falls in; away from the top and left edges, moving the corner by whole pixels
    // moves that pixel by as many, so the ink lands where the full copy would put it.
    const auto copy = [&](float px, float py) {
        if (px >= 0 && py >= 0) {
            const SDL_FRect at{px + static_cast<float>(t->ink.x), py + static_cast<float>(t->ink.y), static_cast<float>(t->ink.w),
                               static_cast<float>(t->ink.h)};
            SDL_RenderCopyF(r_, t->texture, &t->ink, &at);
        } else {
            const SDL_FRect at{px, py, w, h};
            SDL_RenderCopyF(r_, t->texture, nullptr, &at);
        }
    };
    SDL_SetTextureColorMod(t->texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(c.a * 0.45f));
    copy(x + off, y + off);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    copy(x, y);
    return t->texture;
}

}  // namespace sidearm
