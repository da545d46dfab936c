#include "platform/web/WebFrontend.hpp"

#include <emscripten.h>

#include <algorithm>

#include "engine/World.hpp"
#include "host/Ads.hpp"
#include "host/Object.hpp"
#include "platform/web/WebPage.hpp"

namespace sidearm {

WebFrontend::WebFrontend(World& world, const RunOptions& options)
    : world_(world), options_(options), sdl_(world, options), ads_(world.ads().screen()) {}

int WebFrontend::start() {
    const int code = sdl_.start();
    if (code == 0) webpage::started();
    return code;
}

void WebFrontend::hideWhatThePageLacks() {
    if (world_.activeSceneName() == hiddenIn_) return;
    hiddenIn_ = world_.activeSceneName();
    for (const char* name : kHidden)
        if (Object* o = world_.findByName(name)) o->setShown(false);
}

bool WebFrontend::step() {
    if (sdl_.finished()) return false;
    sdl_.driver().setInsets(webpage::insets());
    const double now = emscripten_get_now();
    // A replayed input runs at its fixed frame time, as it was recorded and as headless replays it;
    // a player's frames at the time they take, as on the desktop.
    float dt = options_.frameTime > 0 ? options_.frameTime : 1.0f / 60;
    if (options_.inputFile.empty() && last_ > 0)
        dt = std::min(SdlFrontend::kMaxFrameTime, static_cast<float>((now - last_) / 1000));
    last_ = now;
    if (ads_) ads_->runDue();  // no worker thread here: its work, handed over to this frame
    hideWhatThePageLacks();    // the first scene, before it is drawn
    sdl_.frame(dt);
    hideWhatThePageLacks();  // a scene loaded at this frame's end, before its first drawing
    if (!shown_) {
        shown_ = true;
        webpage::firstFrame();
    }
    return !sdl_.finished();
}

}  // namespace sidearm
