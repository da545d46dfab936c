#pragma once
// A picture of the world as it stands, drawn by the software renderer and saved as PNG, so a run
// with or without a window can show what it looks like (the README's picture is made this way).
#include <cstdint>
#include <string>
#include <vector>

namespace sidearm {

class World;

/// Draw world (adverts included) at width x height pixels and save it as a PNG file; false with
/// error set when drawing or writing fails.
bool saveScreenshot(World& world, const std::string& path, int width, int height, std::string& error);

/// Encode RGBA pixels (rows top to bottom, 4 bytes a pixel) as a PNG file image.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);

}  // namespace sidearm
