#include "platform/template/TemplateFrontend.hpp"

#include <type_traits>

#include "engine/World.hpp"

namespace sidearm {

TemplateFrontend::TemplateFrontend(World& world, const RunOptions& options)
    : world_(world), options_(options), driver_(world, options), overlay_(world.ads().screen(), driver_.mapper()) {}

TemplateFrontend::~TemplateFrontend() {
    world_.setDrawer(nullptr);
    // Here: release the drawing context, then the window.
}

int TemplateFrontend::start() {
    // Here: create the window and the context; on failure log one line and return 1
    // (world_.log().error("cannot open a window: ...")), the run's exit code.
    world_.setDrawer([this](World& w) {
        walk_.walk(w, screenSize(), list_);
        paint(list_);
    });
    return driver_.prepare();
}

bool TemplateFrontend::step() {
    if (closed_ || driver_.finished()) return false;
    pollInput();
    if (closed_) return false;
    driver_.frame(frameTime(), screenSize());  // the World draws through the hook set in start()
    present();
    return !closed_ && !driver_.finished();
}

void TemplateFrontend::pollInput() {
    // Here: for each pending event of the platform,
    //   key or controller button:  overlay_.keyDown(name, source) / overlay_.keyUp(name, source)
    //   pointer or finger:         world_.inputState().setPointer(p);
    //                              overlay_.pointerDown(id, p, screenSize(), leftMouse) / overlay_.pointerUp(id, p, screenSize())
    //   wheel:                     add to the "Mouse ScrollWheel" axis
    //   going to the background:   world_.store().commit()
    //   the window closed:         closed_ = true
    // Positions are pixels with the origin bottom left, y up. Key names are those the scenes' Buttons list.
}

Vec2 TemplateFrontend::screenSize() const {
    // Here: the drawable's size in pixels (not window units on a high-density display).
    return {1280, 720};
}

void TemplateFrontend::paint(const DrawList& list) {
    // Here: clear with list.background(), then paint each command in order.
    for (const DrawList::Command& command : list.commands())
        std::visit(
            [&](const auto& c) {
                using Kind = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<Kind, DrawList::Shape>) {
                    // A polygon: list.points()[c.first .. c.first + c.count), filled as a fan about the
                    // first corner in c.fill, then outlined in c.line unless its alpha is 0.
                    ++painted_;
                } else if constexpr (std::is_same_v<Kind, DrawList::Label>) {
                    // Text of c.pixels in c.color, placed in the rectangle by c.align, centred vertically.
                    ++painted_;
                } else if constexpr (std::is_same_v<Kind, DrawList::Picture>) {
                    // Quads of frame c.frame of c.sheet (RGBA pixels, kept as a texture per sheet): every four
                    // corners from c.first, textured by list.uvs() at the same indices, tinted by c.tint.
                    ++painted_;
                } else {
                    static_assert(sizeof(Kind) == 0, "a new kind of command needs painting here");
                }
            },
            command);
}

void TemplateFrontend::present() {
    // Here: show the frame. Waiting for the display is the loop's (TemplateBackend::loop), between
    // steps: where presenting does not wait for vsync, override idle() to say how long to wait.
}

float TemplateFrontend::frameTime() {
    // Here: the real time since the last frame, at most 0.1 s, so a stall does not explode the physics.
    return options_.frameTime > 0 ? options_.frameTime : 1.0f / 60;
}

}  // namespace sidearm
