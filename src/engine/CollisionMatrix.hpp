#pragma once
// Which physics layers meet which: the game declares it once (content/layers.json), scene files name
// layers by it, and the physics bridge turns it into Box2D's category and mask bits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// Layer names and the pairs of layers that make contacts. Without a file every layer meets every other.
class CollisionMatrix final {
public:
    /// Box2D filters 16 categories; object layers 16..31 share the filter of layer - 16.
    static constexpr int kFiltered = 16;

    /// Read a layers file; a missing file leaves the open matrix. False with error set to one line naming
    /// the file and the key on a fault (the matrix is then left open).
    bool read(const std::string& path, std::string& error);
    /// Read layers text already in memory; file names it in errors.
    bool parse(std::string_view text, const std::string& file, std::string& error);

    /// The layer of that name, or -1.
    int layerOf(std::string_view name) const;
    /// Every layer name, by number from 0.
    const std::vector<std::string>& names() const { return names_; }
    /// Whether objects on these layers (0..31) make contacts.
    bool meets(int a, int b) const { return (mask(a) & category(b)) != 0 && (mask(b) & category(a)) != 0; }
    /// Box2D category bit of a layer.
    static std::uint16_t category(int layer) { return static_cast<std::uint16_t>(1u << (layer & (kFiltered - 1))); }
    /// Box2D mask of a layer: the layers it may meet (the other side must agree).
    std::uint16_t mask(int layer) const { return masks_[static_cast<std::size_t>(layer & (kFiltered - 1))]; }

private:
    std::vector<std::string> names_;
    std::array<std::uint16_t, kFiltered> masks_ = open();
    static std::array<std::uint16_t, kFiltered> open() {
        std::array<std::uint16_t, kFiltered> m;
        m.fill(0xFFFF);
        return m;
    }
};

}  // namespace sidearm
