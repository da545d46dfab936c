#include "platform/web/WebFrontend.hpp"

#include <emscripten.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/World.hpp"
#include "host/Ads.hpp"
#include "host/Object.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "host/Transform.hpp"
#include "host/UIRect.hpp"
#include "platform/web/WebPage.hpp"

namespace sidearm {

WebFrontend::WebFrontend(World& world, const RunOptions& options)
    : world_(world), options_(options), sdl_(world, options), ads_(world.ads().screen()) {}

int WebFrontend::start() {
    const int code = sdl_.start();
    if (code != 0) return code;
    webpage::onState(
        [](void* self) {
            auto& f = *static_cast<WebFrontend*>(self);
            f.state_ = f.stateJson();
            return f.state_.c_str();
        },
        this);
    return 0;
}

int WebFrontend::finish() {
    const int code = sdl_.finish();
    // The last state stays with the page once the run, and this frontend, are gone.
    webpage::lastState(stateJson().c_str());
    return code;
}

std::string WebFrontend::stateJson() {
    nlohmann::json j;
    j["scene"] = world_.activeSceneName();
    j["frames"] = world_.frameCount();
    if (Object* player = world_.findByName("Player")) {
        const Vec3 p = player->transform().position();
        j["player"] = {p.x, p.y};
    } else {
        j["player"] = nullptr;
    }
    j["bullets"] = world_.findAllByTag("bullet").size();
    const UIRect::Canvas& canvas = world_.canvas();
    j["canvas"] = {canvas.size.x, canvas.size.y};
    j["safe"] = {canvas.safe.min.x, canvas.safe.min.y, canvas.safe.size.x, canvas.safe.size.y};
    for (const char* key : kShownKeys) j["store"][key] = world_.store().read(key);
    for (const char* name : kShownTexts) {
        const Object* o = world_.findByName(name);
        const Text* t = o ? o->get<Text>() : nullptr;
        j["texts"][name] = t ? nlohmann::json(t->text) : nlohmann::json(nullptr);
    }
    return j.dump();
}

void WebFrontend::hideWhatThePageLacks() {
    if (world_.activeSceneName() == hiddenIn_) return;
    hiddenIn_ = world_.activeSceneName();
    for (const char* name : kHidden)
        if (Object* o = world_.findByName(name)) o->setShown(false);
}

bool WebFrontend::step() {
    if (sdl_.finished()) return false;
    sdl_.setInsets(webpage::insets());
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
