#pragma once
// A picture kept for copying straight into a 32-bit surface: each row as runs of opaque pixels (copied as
// they are) and of translucent ones (blended), the clear pixels between them skipped. What a software
// renderer's blended copy costs per pixel, whatever the pixel, this pays only where the picture has cover.
#include <cstdint>
#include <vector>

namespace sidearm {

/// A rectangle of pixels, as x, y, width and height.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// A picture of ARGB pixels in runs, drawn into XRGB or ARGB surfaces.
class RunImage final {
public:
    /// The picture of w x h pixels in rows from the top, ARGB (alpha in the top byte), its colours
    /// premultiplied by their alpha or not.
    RunImage(const std::uint32_t* argb, int w, int h, int pitchPixels, bool premultiplied = false);

    int width() const { return w_; }
    int height() const { return h_; }

    /// Draw the part src of the picture with its top left corner at (x, y) of the target (pixels of
    /// pitch pixels a row), changing only the pixels within clip.
    void draw(std::uint32_t* target, int pitch, PixelRect src, int x, int y, PixelRect clip) const;
    /// Fill rect of the target, within clip, with an ARGB colour blended over what is there (copied when opaque).
    static void fill(std::uint32_t* target, int pitch, PixelRect rect, std::uint32_t argb, PixelRect clip);

private:
    struct Run {
        int x, length;
        std::uint32_t first;  // its pixels in pixels_
        bool opaque;
    };
    int w_, h_;
    std::vector<std::uint32_t> pixels_;  // the covered pixels, premultiplied where translucent
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowRuns_;  // the first run of each row, and one past the last row's
};

}  // namespace sidearm
