#pragma once
// Draws a World with SDL_Renderer in our own art: flat shapes with soft outlines, particle bursts,
// and the UI canvas letterboxed over the view.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Text.hpp"

namespace sidearm {

class World;
class Object;
class Log;
class Letterbox;
class Sprite;
class ParticleEffect;
class Camera;
class SimulatedAds;

/// Renders every shown object of a World onto an SDL renderer (without presenting).
class Renderer final {
public:
    /// Draws through r; the log gets a warning once when the UI font cannot be opened.
    Renderer(SDL_Renderer* r, Log& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clear with the main camera's background and draw the world, then the UI.
    void draw(World& world);
    /// Draw the adverts of ads over everything: the newest loaded banner, and the card of the advert
    /// on screen as it stands at now (after draw, before presenting).
    void drawAdverts(const SimulatedAds& ads, std::chrono::steady_clock::time_point now);
    /// Glyph textures held now (for tests of the cache).
    std::size_t cachedTexts() const { return texts_.size(); }

    /// The UI font, the first of these that opens.
    static constexpr const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

private:
    struct SpriteItem {
        int order;
        std::size_t sequence;  // traversal order breaks ties, so drawing is stable
        const Sprite* sprite;
        float bob;
    };
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;
        long lastUsed;
    };

    void collect(const Object& o, float bob, double time, std::vector<SpriteItem>& sprites,
                 std::vector<const ParticleEffect*>& effects);
    void drawSprite(const Camera& cam, const SpriteItem& item);
    void drawEffect(const Camera& cam, const ParticleEffect& e, double time);
    void drawUi(const Object& o, const Letterbox& box);
    void drawText(const std::string& text, int fontSize, Color color, TextAlign align,
                  SDL_FRect rect, const Letterbox& box);
    TTF_Font* font(int pixels);
    const TextTexture* textTexture(const std::string& text, int pixels);

    /// Fill a convex (or star-shaped about its first point) polygon in screen pixels, y down.
    void fill(const std::vector<SDL_FPoint>& pts, Color c);
    /// A closed outline.
    void outline(const std::vector<SDL_FPoint>& pts, Color c);

    SDL_Renderer* r_;
    Log& log_;
    int width_ = 0, height_ = 0;
    long frame_ = 0;
    bool fontWarned_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, TextTexture> texts_;
    std::vector<SDL_Vertex> vertices_;  // reused between shapes
};

}  // namespace sidearm
