#pragma once
// Reads pixel-art sheets (content/art/NAME.json) and refuses faulty ones with the file and place named.
#include <memory>
#include <string>

#include "host/SpriteSheet.hpp"

namespace sidearm {

/// The sheet format: {"size": [w, h], "palette": {"k": "#rrggbb", ...}, "frames": [[rows]...],
/// "clips": [{"name", "when", "frames", "fps", "loop"}...]}; "." is always a clear pixel.
class SpriteSheetFile final {
public:
    /// Check text read from file; null with error set to one line ("FILE: frames[2] row 4: ...").
    static std::shared_ptr<const SpriteSheet> parse(const std::string& text, const std::string& file, std::string& error);
    /// Read and check a file; when within names a folder (the content's), the file must lie inside it once
    /// links are followed, as every content file must.
    static std::shared_ptr<const SpriteSheet> load(const std::string& path, std::string& error, const std::string& within = {});

    /// Largest frame side, in pixels.
    static constexpr int kMaxSide = 512;
};

}  // namespace sidearm
