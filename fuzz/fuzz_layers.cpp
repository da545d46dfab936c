// A layers file on any bytes: read into a collision matrix whose answers hold together, or refused with a
// line naming the file; never a crash. A refused file leaves the open matrix.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/CollisionMatrix.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    CollisionMatrix m;
    std::string error;
    const bool ok = m.parse(std::string_view(reinterpret_cast<const char*>(data), size), "layers.json", error);
    if (ok != error.empty()) __builtin_trap();
    if (!ok && (error.rfind("layers.json: ", 0) != 0 || error.find('\n') != std::string::npos)) __builtin_trap();
    const auto& names = m.names();
    if (!ok && !names.empty()) __builtin_trap();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (m.layerOf(names[i]) != static_cast<int>(i)) __builtin_trap();  // names are unique and found
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (m.meets(a, b) != m.meets(b, a)) __builtin_trap();  // contacts are mutual
    return 0;
}
