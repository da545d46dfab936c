#pragma once
// One frame's picture as flat commands in screen pixels (origin top left, y down), made without any
// platform and painted by one: the seam between walking the scene and putting pixels on a screen.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/Math.hpp"
#include "host/SpriteSheet.hpp"

namespace sidearm {

/// The commands of one frame, in painting order.
class DrawList final {
public:
    /// Where a label sits across its rectangle.
    enum class Align { Left, Center, Right };
    /// A colour that paints nothing: a shape without outline.
    static constexpr Color kNone{0, 0, 0, 0};

    /// A filled polygon, convex or star-shaped about its first point, with an optional outline.
    struct Shape {
        std::uint32_t first, count;  ///< its corners in points()
        Color fill;                  ///< nothing filled when fully transparent
        Color line;                  ///< the outline; none when fully transparent (kNone)
        /// Exact equality.
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    /// A line of text, centred vertically in rect, with a soft shadow.
    struct Label {
        std::string text;
        int pixels;  ///< font size in screen pixels
        Color color;
        Align align;
        Vec2 min, size;  ///< the rectangle, top-left corner and size
        /// Exact equality.
        friend bool operator==(const Label&, const Label&) = default;
    };
    /// Pieces of one frame of a sprite sheet: every four corners in points() are one quad (bottom left,
    /// bottom right, top right, top left), each corner with its place in the frame in uvs() (0..1, v down).
    struct Picture {
        std::shared_ptr<const SpriteSheet> sheet;
        int frame;
        std::uint32_t first, count;  ///< corners in points() and uvs(), a multiple of four
        Color tint;                  ///< multiplies the pixels
        /// Exact equality (the same sheet object).
        friend bool operator==(const Picture&, const Picture&) = default;
    };
    /// One command; a new kind of drawing is one more alternative here and one case in each painter.
    using Command = std::variant<Shape, Label, Picture>;

    /// Start a frame cleared with this colour.
    void clear(Color background) {
        background_ = background;
        points_.clear();
        uvs_.clear();
        commands_.clear();
    }
    /// Add a polygon from its corners.
    void shape(const Vec2* corners, std::size_t count, Color fill, Color line = kNone) {
        const auto first = static_cast<std::uint32_t>(points_.size());
        points_.insert(points_.end(), corners, corners + count);
        commands_.push_back(Shape{first, static_cast<std::uint32_t>(count), fill, line});
    }
    /// Add a polygon from its corners.
    void shape(const std::vector<Vec2>& corners, Color fill, Color line = kNone) {
        shape(corners.data(), corners.size(), fill, line);
    }
    /// Add an axis-aligned rectangle.
    void rect(Vec2 min, Vec2 size, Color fill, Color line = kNone) {
        const Vec2 c[4] = {min, {min.x + size.x, min.y}, {min.x + size.x, min.y + size.y}, {min.x, min.y + size.y}};
        shape(c, 4, fill, line);
    }
    /// Start a picture of a sheet's frame; add its quads with quad().
    void picture(std::shared_ptr<const SpriteSheet> sheet, int frame, Color tint) {
        const auto first = static_cast<std::uint32_t>(points_.size());
        uvs_.resize(points_.size());
        commands_.push_back(Picture{std::move(sheet), frame, first, 0, tint});
    }
    /// Add one quad to the picture just started: four screen corners and their places in the frame.
    void quad(const Vec2 (&corners)[4], const Vec2 (&uv)[4]) {
        auto& p = std::get<Picture>(commands_.back());
        uvs_.resize(points_.size());
        points_.insert(points_.end(), corners, corners + 4);
        uvs_.insert(uvs_.end(), uv, uv + 4);
        p.count += 4;
    }
    /// Add a line of text.
    void label(std::string text, int pixels, Color color, Align align, Vec2 min, Vec2 size) {
        commands_.push_back(Label{std::move(text), pixels, color, align, min, size});
    }

    /// The same picture: background, corners and commands all equal.
    friend bool operator==(const DrawList&, const DrawList&) = default;

    /// The colour the frame starts from.
    Color background() const { return background_; }
    /// Every corner of every shape.
    const std::vector<Vec2>& points() const { return points_; }
    /// Frame places of the pictures' corners (indexed as points(); shapes' entries are unused).
    const std::vector<Vec2>& uvs() const { return uvs_; }
    /// The commands in painting order.
    const std::vector<Command>& commands() const { return commands_; }

private:
    Color background_{};
    std::vector<Vec2> points_;
    std::vector<Vec2> uvs_;
    std::vector<Command> commands_;
};

}  // namespace sidearm
