#pragma once
// PNG files of pictures in memory, so a backend's screenshot needs no image library.
#include <cstdint>
#include <vector>

namespace sidearm {

/// Encode RGBA pixels (rows top to bottom, 4 bytes a pixel) as a PNG file image.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);

}  // namespace sidearm
