#pragma once
// Paints a DrawList with SDL_Renderer: triangle fans for shapes, pictures of sprite sheets, and labels
// through SdlLabels.
#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/PolygonClip.hpp"
#include "platform/sdl/RunImage.hpp"
#include "platform/sdl/SdlLabels.hpp"

namespace sidearm {

class Log;

/// Puts one frame's DrawList on an SDL renderer (without presenting).
class SdlPainter final {
public:
    /// Paints through r; the log gets a warning once when the UI font cannot be opened.
    /// contentDir: where the UI font is looked for first (its fonts/).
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
    /// Paint list onto a target that keeps its pixels between frames and shows before, painted by this
    /// painter: only the part of the screen where the two differ is painted again (the rest would come
    /// out the same, pixel for pixel), in as many separate parts as the changes lie apart. The bounds of
    /// what was painted; all of the screen when the lists cannot be told apart command by command, none
    /// when they are the same.
    SDL_Rect paintChanges(const DrawList& before, const DrawList& list);

    /// What the last frame cost the renderer: calls that draw, and changes of the texture drawn from
    /// between one and the next (a plain fill draws from none), a figure of the work that holds on
    /// every renderer and device.
    struct Calls {
        long draws = 0, textureSwitches = 0;
    };
    const Calls& lastFrame() const { return last_; }
    /// Hand the renderer few large calls rather than many small ones: every fill and picture becomes
    /// triangles, and consecutive ones from the same texture (a sheet, or none for a plain fill) go as one
    /// SDL_RenderGeometry call, in the list's order. What a GPU renderer wants; the software renderer
    /// copies pictures drawn once at their size faster, and keeps to that (off).
    void setBatching(bool on) { batching_ = on; }
    /// The 32-bit surface a software renderer r draws into (a window's, or its own): pictures, texts and
    /// boxes are then copied and blended straight into its pixels, opaque runs copied and clear ones
    /// skipped, which costs a fraction of the renderer's blending of every pixel. Null, or a surface of
    /// another format: everything goes through the renderer. Given again after the surface changes.
    void setSurface(SDL_Surface* s);
    /// Glyph textures held now (for tests of the cache).
    std::size_t cachedTexts() const { return labels_.cached(); }

private:
    // A draw call from texture t (null: a plain fill or line).
    void drew(const void* t, long calls = 1) {
        calls_.draws += calls;
        if (t != lastTexture_) ++calls_.textureSwitches, lastTexture_ = t;
    }
    Calls calls_, last_;
    bool batching_ = false;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> batch_;  // triangles waiting for one call, all from batchTexture_
    // Queue triangles from texture t; a batch of another texture goes first.
    void batch(SDL_Texture* t, const std::vector<SDL_Vertex>& v);
    void flush();
    std::vector<SDL_Rect> parts_;       // the parts of the screen paintChanges paints, apart from each other
    const SDL_Rect* within_ = nullptr;  // while painting a part: the part, outside which commands are left out
    const void* lastTexture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // drawn into straight when set (and not batching)
    bool direct() const { return surface_ && !batching_; }
    // The part of the screen painting may change: the part being painted, or all of it.
    PixelRect clipRect() const;
    // Copy the part src of a picture with its corner at (x, y), straight into the surface.
    void blit(const RunImage& image, PixelRect src, int x, int y);
    // Fill a rectangle (corners rounded as the renderer rounds them) straight into the surface.
    void fillRect(float x0, float y0, float x1, float y1, SDL_Color c);
    // Painting straight: the largest opaque box painted after each command (covers_[i] after command
    // i - 1), and the one over the command being painted, whose pixels it leaves alone.
    void findCovers(const DrawList& list);
    std::vector<PixelRect> covers_, pieces_;
    const DrawList* coversOf_ = nullptr;  // the list covers_ was found for, within this frame
    PixelRect hidden_;
    // clip less hidden_, in at most four rectangles.
    void unhidden(PixelRect clip, std::vector<PixelRect>& out) const;
    void beginFrame();
    void endFrame();
    // Adds to box (x0, y0, x1, y1) the pixels command c of list may paint; false when they are unknown
    // (corners that are no number).
    bool extent(const DrawList& list, const DrawList::Command& c, std::array<float, 4>& box);
    void shape(const Vec2* pts, std::uint32_t count, Color fill, Color line);
    // A convex polygon filled with one colour.
    void fillPolygon(const std::vector<PolygonClip::Point>& poly, SDL_Color color);
    PolygonClip clip_;
    std::vector<PolygonClip::Point> clipped_, strip_;  // a command cut to the screen, a strip of it
    std::vector<Vec2> clippedPts_;
    // Whether the points lie within painting's reach of the screen; beyond it a command is clipped.
    bool inReach(const Vec2* pts, std::uint32_t count) const;
    Vec2 reachMin_, reachMax_, clipMin_, clipMax_;  // of the screen being painted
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
        std::shared_ptr<const RunImage> image;  // drawing straight into the surface: the whole frame, instead of textures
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
        std::shared_ptr<const RunImage> image;  // drawing straight into the surface: the shape, instead of textures
        void destroy() const {
            if (texture) SDL_DestroyTexture(texture);
            if (solid) SDL_DestroyTexture(solid);
        }
    };
    bool cachedShape(const Vec2* pts, std::uint32_t count, Color fill);
    std::map<std::vector<int>, CachedShape> shapes_;
    std::vector<int> shapeKey_;  // reused so that finding a shape made before allocates nothing

    SDL_Renderer* r_;
    Log& log_;
    long frame_ = 0;
    SdlLabels labels_;
    struct SheetTexture {
        std::weak_ptr<const SpriteSheet> sheet;
        SDL_Texture* texture;
    };
    std::map<const SpriteSheet*, SheetTexture> sheets_;
    bool sheetWarned_ = false;
    std::vector<SDL_Vertex> vertices_;  // reused between shapes
    std::vector<SDL_Vertex> plain_;     // a picture's part filled with one colour
    std::vector<SDL_FPoint> line_;
};

}  // namespace sidearm
