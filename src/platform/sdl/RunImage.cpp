#include "platform/sdl/RunImage.hpp"

#include <algorithm>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sidearm {
namespace {

// v * a / 255, rounded, for 8-bit v and a.
inline std::uint32_t scale(std::uint32_t v, std::uint32_t a) {
    const std::uint32_t t = v * a + 128;
    return (t + (t >> 8)) >> 8;
}

// A premultiplied pixel over one that is there: out = p + d * (255 - alpha of p).
inline std::uint32_t over(std::uint32_t p, std::uint32_t d) {
    const std::uint32_t keep = 255 - (p >> 24);
    // Two channels at a time, each with room above it for the product.
    std::uint32_t rb = (d & 0x00FF00FFu) * keep + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return p + (rb | ag);
}

inline std::uint32_t premultiplied(std::uint32_t c) {
    const std::uint32_t a = c >> 24;
    return a << 24 | scale((c >> 16) & 0xFF, a) << 16 | scale((c >> 8) & 0xFF, a) << 8 | scale(c & 0xFF, a);
}

// One colour along a row: the C library's wide fill where its characters are 32 bits, which it does in
// the widest stores the processor has (a clear of the screen is most of a window's frame).
inline void fillRow(std::uint32_t* row, int n, std::uint32_t argb) {
    if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t))
        std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(argb), static_cast<std::size_t>(n));
    else
        std::fill(row, row + n, argb);
}

bool cut(PixelRect& r, const PixelRect& by) {
    const int x0 = std::max(r.x, by.x), y0 = std::max(r.y, by.y);
    const int x1 = std::min(r.x + r.w, by.x + by.w), y1 = std::min(r.y + r.h, by.y + by.h);
    r = {x0, y0, x1 - x0, y1 - y0};
    return r.w > 0 && r.h > 0;
}

}  // namespace

RunImage::RunImage(const std::uint32_t* argb, int w, int h, int pitchPixels, bool premultipliedAlready) : w_(w), h_(h) {
    rowRuns_.reserve(static_cast<std::size_t>(h) + 1);
    for (int y = 0; y < h; ++y) {
        rowRuns_.push_back(static_cast<std::uint32_t>(runs_.size()));
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        for (int x = 0; x < w;) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool opaque = a == 0xFF;
            Run run{x, 0, static_cast<std::uint32_t>(pixels_.size()), opaque};
            for (; x < w && (row[x] >> 24) != 0 && ((row[x] >> 24) == 0xFF) == opaque; ++x)
                pixels_.push_back(opaque || premultipliedAlready ? row[x] : premultiplied(row[x]));
            run.length = x - run.x;
            runs_.push_back(run);
        }
    }
    rowRuns_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

void RunImage::draw(std::uint32_t* target, int pitch, PixelRect src, int x, int y, PixelRect clip) const {
    // The part of the picture that lands within the clip, in the picture's own pixels.
    if (!cut(src, {0, 0, w_, h_})) return;
    PixelRect at{x, y, src.w, src.h};
    if (!cut(at, clip)) return;
    const int dx = x - src.x, dy = y - src.y;  // picture to target
    const int sx0 = at.x - dx, sx1 = at.x + at.w - dx;
    for (int ty = at.y; ty < at.y + at.h; ++ty) {
        const int sy = ty - dy;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(ty) * pitch + dx;
        for (std::uint32_t i = rowRuns_[static_cast<std::size_t>(sy)], end = rowRuns_[static_cast<std::size_t>(sy) + 1]; i < end;
             ++i) {
            const Run& r = runs_[i];
            const int from = std::max(r.x, sx0), to = std::min(r.x + r.length, sx1);
            if (from >= to) continue;
            const std::uint32_t* px = pixels_.data() + r.first + (from - r.x);
            if (r.opaque) {
                std::memcpy(row + from, px, static_cast<std::size_t>(to - from) * 4);
            } else {
                for (int k = from; k < to; ++k, ++px) row[k] = over(*px, row[k]);
            }
        }
    }
}

void RunImage::fill(std::uint32_t* target, int pitch, PixelRect rect, std::uint32_t argb, PixelRect clip) {
    if (!cut(rect, clip) || (argb >> 24) == 0) return;
    const bool opaque = (argb >> 24) == 0xFF;
    // One colour over every pixel (a dimmed screen is a million of them): each channel keeps
    // d * (256 - alpha) / 256 of itself, then the premultiplied colour is added; at most one level off
    // over()'s rounding, and four pixels at a time where the processor has the lanes.
    const std::uint32_t p = premultiplied(argb), keep = 256 - (argb >> 24);
    const auto one = [&](std::uint32_t d) {
        const std::uint32_t rb = ((d & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu;
        const std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep & 0xFF00FF00u;
        return p + (rb | ag);
    };
    for (int ty = rect.y; ty < rect.y + rect.h; ++ty) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(ty) * pitch + rect.x;
        if (opaque) {
            fillRow(row, rect.w, argb);
            continue;
        }
        int k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(static_cast<short>(keep)),
                      add = _mm_set1_epi32(static_cast<int>(p));
        for (; k + 4 <= rect.w; k += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + k);
            const __m128i d = _mm_loadu_si128(at);
            // Each channel in the high byte of a 16-bit lane: the high half of its product with keep is d * keep / 256.
            const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, d), factor);
            const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, d), factor);
            _mm_storeu_si128(at, _mm_add_epi8(_mm_packus_epi16(lo, hi), add));
        }
#endif
        for (; k < rect.w; ++k) row[k] = one(row[k]);
    }
}

}  // namespace sidearm
