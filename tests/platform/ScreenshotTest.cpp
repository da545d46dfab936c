// The picture writer: a PNG that readers take (chunks with sound CRCs, a zlib stream of stored blocks
// that gives back the pixels), and runs with --screenshot that leave one behind.
#include "platform/PngEncoder.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sidearm {
namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// Reads back what encodePng wrote: the header's size and the pixels, checking every CRC on the way.
struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};
Decoded decode(const std::vector<std::uint8_t>& png) {
    Decoded d;
    const std::vector<std::uint8_t> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(sig.begin(), sig.end(), png.begin()));
    std::vector<std::uint8_t> z;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = be32(png, at);
        const std::string type(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8));
        EXPECT_EQ(crc32(png.data() + at + 4, n + 4), be32(png, at + 8 + n)) << type;
        if (type == "IHDR") {
            d.width = be32(png, at + 8);
            d.height = be32(png, at + 12);
        } else if (type == "IDAT") {
            z.insert(z.end(), png.begin() + static_cast<long>(at + 8), png.begin() + static_cast<long>(at + 8 + n));
        }
        at += 12 + n;
    }
    std::vector<std::uint8_t> raw;
    for (std::size_t at = 2; at + 5 <= z.size() - 4;) {  // stored blocks after the zlib header
        const bool last = z[at] & 1;
        const std::size_t len = z[at + 1] | (z[at + 2] << 8);
        EXPECT_EQ(len ^ 0xffff, std::size_t(z[at + 3] | (z[at + 4] << 8)));
        raw.insert(raw.end(), z.begin() + static_cast<long>(at + 5), z.begin() + static_cast<long>(at + 5 + len));
        at += 5 + len;
        if (last) break;
    }
    const std::size_t row = d.width * 4;
    for (std::size_t y = 0; y < d.height; ++y) {
        EXPECT_EQ(raw.at(y * (row + 1)), 0) << "filter byte";
        d.pixels.insert(d.pixels.end(), raw.begin() + static_cast<long>(y * (row + 1) + 1),
                        raw.begin() + static_cast<long>((y + 1) * (row + 1)));
    }
    return d;
}

TEST(Screenshot, EncodedPixelsComeBackIncludingImagesLargerThanOneStoredBlock) {
    for (auto [w, h] : {std::pair{2, 3}, std::pair{200, 120}}) {  // 200x120 needs two stored blocks
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Decoded d = decode(encodePng(rgba.data(), w, h));
        EXPECT_EQ(d.width, std::uint32_t(w));
        EXPECT_EQ(d.height, std::uint32_t(h));
        EXPECT_EQ(d.pixels, rgba);
    }
}

// A run leaves a picture of its last frame at the size it shows: headless the screen it assumes (or is
// given), in a
// window the window's own (on SDL's offscreen video, whose desktop is 1024x768).
TEST(Screenshot, ARunLeavesAPictureOfItsLastFrameAtTheSizeItShows) {
    namespace fs = std::filesystem;
    struct Case {
        const char* args;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"--headless", 1280, 720},
        {"--headless --geometry 1560x720", 1560, 720},
        {"--geometry 720x1280", 720, 1280},
        {"--fullscreen", 1024, 768},
    };
    const fs::path dir = fs::temp_directory_path() / ("sidearm-shot-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string cmd = std::string("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + SIDEARM_BINARY + "' " +
                                c.args + " --scene b1 --frames 5 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                (dir / "b1.png").string() + "' 2>/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args;
        std::ifstream in(dir / "b1.png", std::ios::binary);
        const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
        const Decoded d = decode(png);
        EXPECT_EQ(d.width, c.width) << c.args;
        EXPECT_EQ(d.height, c.height) << c.args;
        // The sky is drawn: the top-middle pixel is opaque and not black.
        const std::size_t at = (10 * d.width + d.width / 2) * 4;
        ASSERT_LT(at + 3, d.pixels.size()) << c.args;
        EXPECT_EQ(d.pixels[at + 3], 255) << c.args;
        EXPECT_GT(int(d.pixels[at]) + d.pixels[at + 1] + d.pixels[at + 2], 0) << c.args;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sidearm
