#pragma once
// Pictures of our own art: frames of pixels and the clips that animation flags choose between.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// A checked sheet of equally sized frames (content/art/NAME.json), shared by every sprite that names it.
struct SpriteSheet {
    /// A run of frames shown while an animation flag is set (or always, for the default clip).
    struct Clip {
        std::string name;  ///< for people and tools
        std::string
            when;  ///< the Animator flag that selects it ("!flag": while it is not set); empty for the default (last) clip
        std::vector<int> frames;  ///< indices into frames, each within the sheet
        float fps = 8;            ///< frames per second
        bool loop = true;         ///< false: holds the last frame
    };

    std::string file;  ///< where it was read, for messages
    int width = 0;     ///< frame width in pixels
    int height = 0;    ///< frame height in pixels
    /// Every frame's pixels, row by row from the top, as 0xRRGGBBAA.
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<Clip> clips;  ///< in order of precedence; the last has no flag

    /// The frame of clip c at seconds into it.
    int frameAt(const Clip& c, double seconds) const {
        const auto n = static_cast<long>(c.frames.size());
        auto k = static_cast<long>(seconds * static_cast<double>(c.fps));
        if (k < 0) k = 0;
        k = c.loop ? k % n : (k < n ? k : n - 1);
        return c.frames[static_cast<std::size_t>(k)];
    }
};

/// Names a sprite sheet; the engine reads and checks it at load.
struct SheetRef {
    std::string name;                          ///< file name in content/art without ".json"; empty: none
    std::shared_ptr<const SpriteSheet> sheet;  ///< the checked sheet, set by the loader
    /// Whether a sheet is named and loaded.
    explicit operator bool() const { return sheet != nullptr; }
    /// Same name.
    friend bool operator==(const SheetRef& a, const SheetRef& b) { return a.name == b.name; }
};

}  // namespace sidearm
