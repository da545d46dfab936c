#include "platform/FrameDriver.hpp"

#include "engine/World.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Store.hpp"
#include "platform/CanvasFit.hpp"

namespace sidearm {

FrameDriver::FrameDriver(World& world, const RunOptions& options) : world_(world), options_(options), mapper_(world) {
    if (options_.recordFile.empty()) return;
    recorder_.emplace();
    // Controls are recorded by the Button's object name: the one name that replays whatever key pressed it.
    mapper_.setListener([this](Button& b, bool pressed, bool click) {
        if (pressed)
            recorder_->press(clock_, b.object().name());
        else
            recorder_->release(clock_, b.object().name(), click);
    });
}

int FrameDriver::finish() {
    world_.store().commit();
    if (options_.showFps && options_.headless) world_.log().info(fps_.summary());
    if (!recorder_) return 0;
    std::string error;
    if (!recorder_->write(options_.recordFile, error)) {
        world_.log().error(error);
        return 3;
    }
    return 0;
}

int FrameDriver::prepare() {
    if (options_.inputFile.empty()) return 0;
    std::string error;
    script_ = ScriptedInput::load(options_.inputFile, world_.registry(), error);
    if (script_) error = script_->checkControls(world_);
    if (!error.empty()) {
        world_.log().error(error);
        script_.reset();
        return 3;
    }
    return 0;
}

bool FrameDriver::finished() const {
    if (world_.quitRequested()) return true;
    if (options_.frames >= 0 && frames_ >= options_.frames) return true;
    // The same slack as the script: 600 frames of 1/60 s make 10 seconds.
    return options_.seconds >= 0 && clock_ + 1e-6 >= options_.seconds;
}

void FrameDriver::frame(float realDt, Vec2 screenSize) {
    if (script_) script_->apply(world_, mapper_, clock_);
    world_.forEachCamera([&](Camera& c) { c.setScreenSize(screenSize); });
    world_.setCanvas(CanvasFit(screenSize, insets_).canvas());
    world_.frame(realDt);  // its end clears the wheel, which turns for one frame only
    clock_ += realDt;
    ++frames_;
    if (options_.showFps) fps_.tick();
}

}  // namespace sidearm
