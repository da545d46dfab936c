/*
 * Draws a DrawList through an SDL renderer as filled and outlined shapes, sprite sheet pictures
 * and text, later commands covering earlier ones. paint() clears the screen, hands the list to
 * paintOver() and then ages the text cache; paintOver() alone adds a list to what is already
 * there. Textures and fonts are made on first use and kept: sheets by address, texts by size and
 * string, fonts by size. The textures belong to the renderer, so a painter must be destroyed
 * before its renderer.
 */
#include "platform/SdlPainter.hpp"

#include <algorithm>
#include <cmath>

#include "host/Log.hpp"

namespace sidearm {
namespace {

constexpr std::size_t kTextCacheLimit = 256;
constexpr int kMinLabelPixels = 6;  // below this a text cannot be read anyway  // distinct strings kept before unused ones are dropped

SDL_Color toSdl(Color c) {
    // Clamped first, since a value past 1 would not fit in eight bits; 0.5 gives 127.5, which
    // rounds to 128.
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* r, Log& log) : r_(r), log_(log) {
    if (TTF_Init() != 0) {
        log_.warning(std::string("text cannot be drawn: ") + TTF_GetError());
        // Keeps font() from warning a second time when the first label asks for a font.
        fontWarned_ = true;
    }
}

SdlPainter::~SdlPainter() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, s] : sheets_) SDL_DestroyTexture(s.texture);
    // Fonts must be closed before TTF_Quit() shuts their library down; a size that failed to open
    // is held as null.
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

Vec2 SdlPainter::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlPainter::paint(const DrawList& list) {
    const SDL_Color bg = toSdl(list.background());
    // The background's own alpha is ignored, so the cleared screen is opaque.
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r_);
    paintOver(list);
    ++frame_;
    // Strings not drawn for a while go, so ever-changing texts (timers) do not pile up textures.
    if (texts_.size() > kTextCacheLimit)
        std::erase_if(texts_, [&](auto& kv) {
            // frame_ has already moved on, so a text drawn in frame 5 is compared with 6 and
            // stays, while one last drawn in frame 4 gives 2 and goes. Texts drawn by paintOver()
            // after this paint are stamped 6 and outlive the next one.
            if (frame_ - kv.second.lastUsed < 2) return false;
            SDL_DestroyTexture(kv.second.texture);
            return true;
        });
}

void SdlPainter::paintOver(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    for (const DrawList::Command& c : list.commands()) {
        if (auto* s = std::get_if<DrawList::Shape>(&c))
            shape(list, *s);
        else if (auto* l = std::get_if<DrawList::Label>(&c))
            label(*l);
        else if (auto* p = std::get_if<DrawList::Picture>(&c))
            picture(list, *p);
    }
}

void SdlPainter::shape(const DrawList& list, const DrawList::Shape& s) {
    // Two points are enough for a line, but the fill below needs three.
    if (s.count < 2) return;
    const Vec2* pts = list.points().data() + s.first;
    auto at = [&](std::uint32_t i) { return SDL_FPoint{pts[i].x, pts[i].y}; };
    if (s.count >= 3 && s.fill.a > 0) {
        // A fan about the first corner.
        const SDL_Color col = toSdl(s.fill);
        vertices_.clear();
        // Four corners give the triangles 0 1 2 and 0 2 3. A fan covers the outline exactly only
        // when the whole shape can be seen from its first corner, as in a convex one.
        for (std::uint32_t i = 1; i + 1 < s.count; ++i)
            for (const SDL_FPoint& p : {at(0), at(i), at(i + 1)}) vertices_.push_back({p, col, {0, 0}});
        SDL_RenderGeometry(r_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    }
    if (s.line.a > 0) {
        const SDL_Color col = toSdl(s.line);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        line_.clear();
        for (std::uint32_t i = 0; i < s.count; ++i) line_.push_back(at(i));
        // Back to the first corner, which closes the outline.
        line_.push_back(at(0));
        SDL_RenderDrawLinesF(r_, line_.data(), static_cast<int>(line_.size()));
    }
}

SDL_Texture* SdlPainter::sheetTexture(const std::shared_ptr<const SpriteSheet>& sheet) {
    // One texture a sheet, its frames stacked top to bottom; a sheet whose owner let it go is made again.
    auto it = sheets_.find(sheet.get());
    // The key is a bare address, which a new sheet can receive once the old one is freed. The weak
    // pointer tells the two apart, so a stale texture is not drawn for the newcomer.
    if (it != sheets_.end() && it->second.sheet.lock() == sheet) return it->second.texture;
    if (it != sheets_.end()) {
        SDL_DestroyTexture(it->second.texture);
        sheets_.erase(it);
    }
    const SpriteSheet& s = *sheet;
    const int frames = static_cast<int>(s.frames.size());
    // Four frames of 32 x 32 make a texture of 32 x 128. Each pixel is one 32-bit value with red
    // in its top byte and alpha in its lowest.
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s.width, s.height * frames);
    if (!tex) {
        if (!sheetWarned_) log_.warning(std::string("a sprite sheet cannot become a texture: ") + SDL_GetError());
        sheetWarned_ = true;
        return nullptr;
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(s.width * s.height * frames));
    for (const auto& f : s.frames) pixels.insert(pixels.end(), f.begin(), f.end());
    // The upload reads the full height, so each frame must hold width times height pixels; the
    // last argument is the row length in bytes.
    SDL_UpdateTexture(tex, nullptr, pixels.data(), s.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // crisp pixels at every zoom
    sheets_[sheet.get()] = {sheet, tex};
    return tex;
}

void SdlPainter::picture(const DrawList& list, const DrawList::Picture& p) {
    if (!p.sheet || p.count < 4 || p.tint.a <= 0) return;
    SDL_Texture* tex = sheetTexture(p.sheet);
    if (!tex) return;
    const SDL_Color col = toSdl(p.tint);
    const float frames = static_cast<float>(p.sheet->frames.size());
    const Vec2* pts = list.points().data() + p.first;
    const Vec2* uvs = list.uvs().data() + p.first;
    vertices_.clear();
    // Every four points are one quad, cut into two triangles; points left over at the end are not
    // drawn.
    for (std::uint32_t q = 0; q + 3 < p.count; q += 4)
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            // uv.y runs over one frame and is moved into the stack: 0.5 in frame 2 of 4 becomes
            // 2.5 / 4 = 0.625.
            const Vec2 at = pts[q + i], uv = uvs[q + i];
            vertices_.push_back({{at.x, at.y}, col, {uv.x, (static_cast<float>(p.frame) + uv.y) / frames}});
        }
    SDL_RenderGeometry(r_, tex, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

TTF_Font* SdlPainter::font(int pixels) {
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (TTF_WasInit())
        for (const char* path : kFonts)
            if ((f = TTF_OpenFont(path, pixels))) break;
    if (!f && !fontWarned_) {
        log_.warning(std::string("the UI font cannot be opened: ") + TTF_GetError());
        fontWarned_ = true;
    }
    // A failure is stored too, as null, so a missing font is not searched for again at each label.
    fonts_[pixels] = f;
    return f;
}

const SdlPainter::TextTexture* SdlPainter::textTexture(const std::string& text, int pixels) {
    // One white texture per string and size; the colour is applied as a modulation when drawn,
    // so a text that only changes colour (a flashing warning) needs no new texture.
    const std::string key = std::to_string(pixels) + '\n' + text;
    // The key's line break ends the size, so size 1 with text "23" and size 12 with text "3" stay
    // apart.
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, surface);
    // The width and height must be read before the surface is freed.
    TextTexture entry{tex, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(key, entry).first->second;
}

void SdlPainter::label(const DrawList::Label& l) {
    const TextTexture* t = textTexture(l.text, l.pixels);
    if (!t) return;
    // A text wider (or taller) than its rectangle is set smaller until it fits, so a long label never
    // spills out of its button or panel whatever the window's size.
    for (int pixels = l.pixels; (t->w > l.size.x || t->h > l.size.y) && pixels > kMinLabelPixels;) {
        const float fit = std::min(l.size.x / static_cast<float>(t->w), l.size.y / static_cast<float>(t->h));
        // A text 200 wide in a space of 150 goes from 24 pixels to 18. Taking at least one pixel
        // off each round makes the loop end even when rounding leaves the text slightly too wide;
        // at the minimum size it may still spill over.
        pixels = std::max(kMinLabelPixels, std::min(pixels - 1, static_cast<int>(static_cast<float>(pixels) * fit)));
        const TextTexture* smaller = textTexture(l.text, pixels);
        if (!smaller) break;
        t = smaller;
    }
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    // Centred unless one of the two alignments below replaces it.
    float x = l.min.x + (l.size.x - w) / 2;
    if (l.align == DrawList::Align::Left) x = l.min.x;
    if (l.align == DrawList::Align::Right) x = l.min.x + l.size.x - w;
    const float y = l.min.y + (l.size.y - h) / 2;
    const SDL_Color c = toSdl(l.color);
    // A soft dark shadow keeps light text readable over bright art.
    const float off = std::max(1.f, static_cast<float>(l.pixels) / 18);
    // The offset follows the size asked for, not the reduced one: 36 pixels give 2, and small text
    // gets at least 1.
    SDL_FRect shadow{x + off, y + off, w, h}, main{x, y, w, h};
    SDL_SetTextureColorMod(t->texture, 0, 0, 0);
    // The shadow fades with its text. The texture is shared by every label with this string and
    // size, so both modulations are set anew before each copy.
    SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(c.a * 0.45f));
    SDL_RenderCopyF(r_, t->texture, nullptr, &shadow);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_RenderCopyF(r_, t->texture, nullptr, &main);
}

}  // namespace sidearm
