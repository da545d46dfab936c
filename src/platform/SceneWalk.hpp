#pragma once
// Turns a World into one frame's DrawList without touching any platform: collects what is shown,
// sorts the sprites by order, and resolves shapes, fills, particle bursts and UI into screen pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Image.hpp"
#include "host/Math.hpp"
#include "host/Sprite.hpp"
#include "platform/CanvasFit.hpp"
#include "platform/DrawList.hpp"

namespace sidearm {

class World;
class Object;
class Animator;
class Sprite;
class ParticleEffect;
class Camera;

/// Walks a World's scene into a DrawList; keeps its scratch lists between frames.
class SceneWalk final {
public:
    /// Height of a stride's bounce in world units, for sprites that bob with an Animator flag.
    static constexpr float kBobHeight = 0.07f;

    /// Fill out with world as a screen of this many pixels shows it: the main camera's background,
    /// the sprites by order, the particle bursts over them, the UI hung in the world, the UI canvas
    /// (which it fits to the screen), then the service's adverts when the platform draws them.
    void walk(World& world, Vec2 screen, DrawList& out);
    /// Pixels of each screen edge a notch or rounded corner covers: the canvas's safe area keeps clear of them.
    void setInsets(ScreenInsets insets) { insets_ = insets; }

    /// The outline of an image's shape in its unit square (-0.5..0.5 each way); arrows point as named.
    static const std::vector<Vec2>& unitShape(ImageShape shape);
    /// The outline of a sprite's shape in its unit square; triangles point up, stripes are a box.
    static const std::vector<Vec2>& unitShape(SpriteShape shape);

private:
    ScreenInsets insets_;
    struct SpriteItem {
        int order;
        std::size_t sequence;  // traversal order breaks ties, so drawing is stable
        const Sprite* sprite;
        float bob;
        const Animator* animator;  // the nearest at or above: its flags pick a sheet's clip
    };
    // Which clip a sheet sprite shows and since when, so a clip that does not loop plays from its start.
    struct ClipState {
        std::size_t clip;
        double since;
        long seen;
    };

    // Where UI boxes land: screen pixels (y up) = origin + box * scale; font sizes times fontScale.
    struct UiFrame {
        Vec2 origin;
        float scale, fontScale;
    };

    void collect(const Object& o, const Animator* animator, double time);
    // What a component is to the walk, by its type, found once a type: a cast per component of every
    // object each frame showed in a window's frame.
    enum class Drawn : std::uint8_t { Nothing, Sprite, Effect };
    Drawn drawnAs(const Component& c);
    std::vector<std::pair<const std::type_info*, Drawn>> kinds_;
    void sprite(const Camera& cam, const SpriteItem& item, DrawList& out);
    // Whether every corner lies beyond one edge of the screen.
    bool offScreen(const Vec2* pts, std::size_t count) const;
    void picture(const Camera& cam, const SpriteItem& item, double time, DrawList& out);
    int frameOf(const void* who, const SpriteSheet& sheet, const Animator* animator, double time);
    void effect(const Camera& cam, const ParticleEffect& e, double time, DrawList& out);
    void ui(const Object& o, const UiFrame& frame, bool world, DrawList& out);

    Vec2 screen_{};
    std::vector<SpriteItem> sprites_;
    std::vector<const ParticleEffect*> effects_;
    std::vector<const Object*> worldUi_;  // the tops of the UI hung in the world
    std::vector<Vec2> scratch_, part_;    // one shape's corners, reused
    std::unordered_map<const void*, ClipState> clips_;
    long walks_ = 0;
    double time_ = 0;
};

}  // namespace sidearm
