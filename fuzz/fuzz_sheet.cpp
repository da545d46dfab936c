// A sprite sheet on any bytes: a sheet whose frames and clips hold together, or refused with one line naming
// the file; never a crash. Every frame a clip can show, at any moment, is one the sheet has.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SpriteSheetFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    std::string error;
    const auto sheet = SpriteSheetFile::parse(std::string(reinterpret_cast<const char*>(data), size), "art/x.json", error);
    if (!sheet) {
        if (error.rfind("art/x.json: ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (sheet->width < 1 || sheet->height < 1 || sheet->width > SpriteSheetFile::kMaxSide ||
        sheet->height > SpriteSheetFile::kMaxSide || sheet->frames.empty() || sheet->clips.empty())
        __builtin_trap();
    const auto pixels = static_cast<std::size_t>(sheet->width) * static_cast<std::size_t>(sheet->height);
    for (const auto& f : sheet->frames)
        if (f.size() != pixels) __builtin_trap();
    if (!sheet->clips.back().when.empty()) __builtin_trap();
    for (const auto& c : sheet->clips) {
        if (c.frames.empty() || !(c.fps > 0)) __builtin_trap();
        for (double t : {0.0, 0.3, 1.0, 7.5, 1e6}) {
            const int f = sheet->frameAt(c, t);
            if (f < 0 || f >= static_cast<int>(sheet->frames.size())) __builtin_trap();
        }
    }
    return 0;
}
