// A picture copied straight into a surface: opaque pixels land as they are, clear ones leave the target
// alone, translucent ones blend as "over" does, and nothing is written outside the part asked or the clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl/RunImage.hpp"

namespace sidearm {
// Named, so that these helpers stay apart from other sources' in a unity build.
namespace run_image_test {
namespace {

constexpr std::uint32_t kBack = 0xFF204060u;  // the target's pixels before

// src over dst, exactly, channel by channel (non-premultiplied src, opaque dst).
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const double a = static_cast<double>(src >> 24) / 255;
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(s * a + d * (1 - a) + 0.5) << shift;
    }
    return out;
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
    return true;
}

TEST(RunImage, CopiesOpaqueBlendsTranslucentAndSkipsClearPixelsWithinThePartAndTheClip) {
    // A 4x2 picture: a row of opaque, clear, half and a quarter covered; a row of clear, opaque, opaque, clear.
    const std::vector<std::uint32_t> picture{0xFFFF0000u, 0x00FFFFFFu, 0x8000FF00u, 0x400000FFu,
                                             0x00000000u, 0xFF112233u, 0xFF445566u, 0x00000000u};
    const RunImage image(picture.data(), 4, 2, 4);
    struct Case {
        const char* what;
        PixelRect src;
        int x, y;
        PixelRect clip;
    } cases[] = {
        {"the whole picture", {0, 0, 4, 2}, 2, 1, {0, 0, 8, 4}},
        {"a part of it", {1, 0, 2, 2}, 0, 0, {0, 0, 8, 4}},
        {"cut by the clip", {0, 0, 4, 2}, 2, 1, {3, 0, 2, 2}},
        {"partly off the target", {0, 0, 4, 2}, -2, 3, {0, 0, 8, 4}},
        {"a part reaching past the picture", {2, 1, 5, 5}, 5, 0, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> target(8 * 4, kBack);
        image.draw(target.data(), 8, c.src, c.x, c.y, c.clip);
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 8; ++tx) {
                const int sx = tx - c.x + c.src.x, sy = ty - c.y + c.src.y;
                const bool inPart = sx >= c.src.x && sx < c.src.x + c.src.w && sy >= c.src.y && sy < c.src.y + c.src.h &&
                                    sx >= 0 && sx < 4 && sy >= 0 && sy < 2;
                const bool inClip = tx >= c.clip.x && tx < c.clip.x + c.clip.w && ty >= c.clip.y && ty < c.clip.y + c.clip.h;
                const std::uint32_t want = inPart && inClip ? over(picture[static_cast<std::size_t>(sy * 4 + sx)], kBack) : kBack;
                EXPECT_TRUE(near(target[static_cast<std::size_t>(ty * 8 + tx)], want))
                    << "at " << tx << "," << ty << ": " << std::hex << target[static_cast<std::size_t>(ty * 8 + tx)] << " not "
                    << want;
            }
    }
}

// A fill of one colour: copied when opaque, blended when translucent, on every width (the wide path takes
// four pixels at a time, the rest one by one), within the clip alone.
TEST(RunImage, FillsOpaqueAndTranslucentColoursWithinTheClip) {
    for (const std::uint32_t colour : {0xFFFF8000u, 0x59000000u, 0xB3FFFFFFu, 0x00FF0000u})
        for (const int width : {1, 3, 4, 7, 13}) {
            SCOPED_TRACE(::testing::Message() << std::hex << colour << std::dec << " " << width << " wide");
            std::vector<std::uint32_t> target(16 * 3, kBack);
            RunImage::fill(target.data(), 16, {1, 0, width, 3}, colour, {0, 1, 16, 2});
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool inside = x >= 1 && x < 1 + width && y >= 1;
                    const std::uint32_t want = inside ? over(colour, kBack) : kBack;
                    EXPECT_TRUE(near(target[static_cast<std::size_t>(y * 16 + x)], want)) << "at " << x << "," << y;
                }
        }
}

}  // namespace
}  // namespace run_image_test
}  // namespace sidearm
