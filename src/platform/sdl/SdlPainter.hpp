#pragma once
// Paints a DrawList with SDL_Renderer: triangle fans for shapes, SDL_ttf glyph textures for labels.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DrawList.hpp"

namespace sidearm {

class Log;

/// Puts one frame's DrawList on an SDL renderer (without presenting).
class SdlPainter final {
public:
    /// Paints through r with the UI font of contentDir's fonts/ (or the system's, failing that); the log gets
    /// a warning once when no font opens.
    SdlPainter(SDL_Renderer* r, Log& log, std::string contentDir = {});
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /// The renderer's output size in pixels, the screen a DrawList is made for.
    Vec2 outputSize() const;
    /// Clear with the list's background and paint every command in order.
    void paint(const DrawList& list);
    /// Paint the commands over what is there (an overlay's list), without clearing.
    void paintOver(const DrawList& list);
    /// Glyph textures held now (for tests of the cache).
    std::size_t cachedTexts() const { return texts_.size(); }

    /// The UI font, the first of these that opens: the build copies the first into the content's fonts/, so
    /// every build (the browser's too) carries its own; the system's folder is the fallback for other content.
    static constexpr const char* kFonts[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
    /// The system's folder of the UI font.
    static constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

private:
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;
        long lastUsed;
        SDL_Rect ink;  // the part with any cover: only it is copied, the clear margin would not change a pixel
    };

    void shape(const DrawList& list, const DrawList::Shape& s);
    void label(const DrawList::Label& l);
    void picture(const DrawList& list, const DrawList::Picture& p);
    SDL_Texture* sheetTexture(const std::shared_ptr<const SpriteSheet>& sheet);
    // A frame of a sheet as drawn at one screen size, orientation, mirroring and tint.
    struct ScaledKey {
        const SpriteSheet* sheet;
        int frame, w, h;
        bool transposed, flipX, flipY;
        std::array<Uint8, 4> tint;
        // By hand: the browser build's C++ library cannot default <=> over a std::array.
        bool operator<(const ScaledKey& o) const {
            return std::tie(sheet, frame, w, h, transposed, flipX, flipY, tint) <
                   std::tie(o.sheet, o.frame, o.w, o.h, o.transposed, o.flipX, o.flipY, o.tint);
        }
    };
    struct ScaledTexture {
        std::weak_ptr<const SpriteSheet> sheet;
        SDL_Texture* texture;  // the rows above solidFrom, blended; null when there are none
        SDL_Texture* solid;    // the opaque rows from solidFrom down, copied unblended; null when none
        int solidFrom;
        long lastUsed;
        SDL_Rect ink;  // the part of texture with any cover; the clear rest is not copied, it would change nothing
        void destroy() const {
            if (texture) SDL_DestroyTexture(texture);
            if (solid) SDL_DestroyTexture(solid);
        }
    };
    const ScaledTexture* scaledFrame(const std::shared_ptr<const SpriteSheet>& sheet, const ScaledKey& key);
    std::map<ScaledKey, ScaledTexture> scaled_;
    std::vector<std::uint32_t> source_, scaledPixels_;  // reused by scaledFrame
    std::vector<std::size_t> columns_, rows_;
    struct CachedShape {
        SDL_Texture* texture;
        SDL_Texture* solid;      // the same picture copied unblended, for the opaque rows; null when none
        int solidFrom, solidTo;  // the rows all opaque, which an unblended copy fills the same, faster
        long lastUsed;
        void destroy() const {
            SDL_DestroyTexture(texture);
            if (solid) SDL_DestroyTexture(solid);
        }
    };
    bool cachedShape(const Vec2* pts, std::uint32_t count, Color fill);
    std::map<std::vector<int>, CachedShape> shapes_;
    std::vector<int> shapeKey_;  // reused so that finding a shape made before allocates nothing
    TTF_Font* font(int pixels);
    const TextTexture* textTexture(const std::string& text, int pixels);

    SDL_Renderer* r_;
    Log& log_;
    std::string contentDir_;
    long frame_ = 0;
    bool fontWarned_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, TextTexture> texts_;
    struct SheetTexture {
        std::weak_ptr<const SpriteSheet> sheet;
        SDL_Texture* texture;
    };
    std::map<const SpriteSheet*, SheetTexture> sheets_;
    bool sheetWarned_ = false;
    std::vector<SDL_Vertex> vertices_;  // reused between shapes
    std::vector<SDL_FPoint> line_;
};

}  // namespace sidearm
