#pragma once
// Paints a DrawList's labels with SDL_Renderer: one white glyph texture of DejaVu Sans Bold per string
// and size, tinted as it is copied, set smaller until it fits its rectangle, with a soft shadow.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/sdl/RunImage.hpp"

namespace sidearm {

class Log;

/// The text of a painter.
class SdlLabels final {
public:
    /// Paints through r with the UI font of contentDir's fonts/ (or the system's, failing that); the log gets
    /// a warning once when no font opens.
    SdlLabels(SDL_Renderer* r, Log& log, std::string contentDir = {});
    ~SdlLabels();
    SdlLabels(const SdlLabels&) = delete;
    SdlLabels& operator=(const SdlLabels&) = delete;

    /// Paint one label (its font size kept within what can be read and held); the texture it was
    /// copied from (twice: shadow and text), null when nothing was painted.
    SDL_Texture* paint(const DrawList::Label& l);
    /// A label as one picture to copy straight into a surface, its shadow and colour in it, and where its
    /// top left corner goes; no picture when it paints nothing.
    struct Straight {
        const RunImage* image = nullptr;
        int x = 0, y = 0;
    };
    /// The picture is made once for each text, size and colour, and kept while it is drawn.
    Straight straight(const DrawList::Label& l);
    /// The pixels painting l touches, its shadow included; empty when it paints nothing.
    SDL_Rect extent(const DrawList::Label& l);
    /// A frame is painted: textures of strings not drawn for a while go.
    void endFrame();
    /// Glyph textures held now.
    std::size_t cached() const { return texts_.size(); }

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
        SDL_Rect ink;                     // the part with any cover: only it is copied, the clear margin would not change a pixel
        std::vector<std::uint8_t> cover;  // the glyphs' alpha, w x h, for the pictures drawn straight
        int pixels;                       // the font size it was set in
    };
    struct Composite {
        std::unique_ptr<RunImage> image;
        long lastUsed;
    };
    std::map<std::pair<std::string, std::uint32_t>, Composite> composites_;  // by size and text, and colour
    // Where a label goes: its texture (null: nothing to paint), its top left corner and its shadow's offset.
    struct Placed {
        const TextTexture* t = nullptr;
        float x = 0, y = 0, off = 0;
    };
    Placed place(const DrawList::Label& l);
    TTF_Font* font(int pixels);
    const TextTexture* textTexture(const std::string& text, int pixels);

    SDL_Renderer* r_;
    Log& log_;
    std::string contentDir_;
    long frame_ = 0;
    bool fontWarned_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, TextTexture> texts_;
};

}  // namespace sidearm
