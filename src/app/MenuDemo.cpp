/*
 * Runs a small state machine, stepped once per frame by endOfFrame(), that goes from Menu to
 * Loading, Playing, Returning and back to Menu. Start() loads a script and swaps the store before
 * asking for the level, while stop() asks for the menu scene. The store is handed back only once
 * that scene is active, so the swap spans both scene changes. The stages share next_, which
 * already points one past the level being shown.
 */
#include "app/MenuDemo.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/DemoStore.hpp"
#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Object.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

namespace {
// The player's settings go on in the demo (its sound as loud as the menu's); progress does not.
constexpr std::string_view kCarried[] = {kSettingsKey, kMusicVolumeKey, kEffectsVolumeKey, kCameraShakeKey};
// A run that has not won this long after its last event is over all the same.
constexpr double kGiveUpAfterRun = 20;
}  // namespace

MenuDemo::MenuDemo(World& world, DemoStore& store, const std::string& folder) : world_(world), store_(store), folder_(folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const auto& list = world.sceneList();
        // Names outside the scene list are dropped here, so the position lookup in the sort below
        // finds each one.
        if (name != kMenuScene && std::find(list.begin(), list.end(), name) != list.end()) levels_.push_back(name);
    }
    // In the order of the scene list, so the demo tours the levels as a player meets them.
    const auto& list = world.sceneList();
    auto at = [&](const std::string& s) { return std::find(list.begin(), list.end(), s) - list.begin(); };
    std::sort(levels_.begin(), levels_.end(), [&](const std::string& a, const std::string& b) { return at(a) < at(b); });
}

void MenuDemo::endOfFrame() {
    const unsigned long hands = world_.inputState().hands();
    // Compares the counter with last frame's value in every stage, so one touch counts for one
    // frame only.
    const bool touched = hands != hands_;
    hands_ = hands;
    switch (stage_) {
        case Stage::Menu:
            // An empty list must keep resetting the timer, because start() takes next_ modulo the
            // list's size.
            if (touched || levels_.empty() || world_.activeSceneName() != kMenuScene || world_.loadPending())
                quietSince_ = world_.gameTime();
            else if (world_.gameTime() - quietSince_ >= kQuietSeconds)
                start();
            return;
        case Stage::Loading:
            if (touched) return stop();
            if (world_.activeSceneName() != levels_[(next_ - 1) % levels_.size()]) return;
            label();
            mapper_.emplace(world_);
            view_.emplace(world_);
            stage_ = Stage::Playing;
            // The script's first step runs in the same frame that finds the level active.
            [[fallthrough]];
        case Stage::Playing: {
            if (touched || world_.activeSceneName() != levels_[(next_ - 1) % levels_.size()]) return stop();
            script_->apply(world_, *mapper_, world_.levelTime());
            const double t = world_.levelTime();
            const double lastEvent = script_->events().empty() ? 0 : script_->events().back().t;
            // With a last event at 40 s and no win or death, doneAt_ is set just after 60 s and
            // stop() follows about 3 s later.
            if (doneAt_ < 0 && (store_.read(kWinKey) > 0 || view_->health() <= 0 || t > lastEvent + kGiveUpAfterRun)) doneAt_ = t;
            if (doneAt_ >= 0 && t - doneAt_ >= kAfterRun) stop();
            return;
        }
        case Stage::Returning:
            if (world_.activeSceneName() != kMenuScene || world_.loadPending()) return;
            store_.end();
            // Stopping during Loading leaves these two unset, and resetting an empty optional does
            // nothing.
            mapper_.reset();
            view_.reset();
            script_.reset();
            stage_ = Stage::Menu;
            quietSince_ = world_.gameTime();
            return;
    }
}

void MenuDemo::start() {
    const std::string level = levels_[next_ % levels_.size()];
    std::string error;
    script_ = ScriptedInput::load(folder_ + "/" + level + ".json", world_.registry(), error);
    if (!script_) {
        world_.log().warning("the menu's demo of " + level + " cannot play: " + error);
        // Leaves next_ alone, so a later try picks from the shortened list after another full
        // quiet spell.
        levels_.erase(levels_.begin() + static_cast<long>(next_ % levels_.size()));
        quietSince_ = world_.gameTime();
        return;
    }
    ++next_;
    std::int32_t carried[std::size(kCarried)];
    // Must be read before begin(), while the store still answers with the player's own values.
    for (std::size_t i = 0; i < std::size(kCarried); ++i) carried[i] = store_.read(kCarried[i]);
    store_.begin();
    for (std::size_t i = 0; i < std::size(kCarried); ++i)
        if (carried[i] != 0) store_.write(kCarried[i], carried[i]);
    store_.write(kRemoveAdsKey, 1);  // no advert stops the show at its finish
    doneAt_ = -1;
    world_.loadScene(level);
    stage_ = Stage::Loading;
}

void MenuDemo::stop() {
    store_.closing();
    world_.setTimeScale(1);  // a level paused in the demo (focus lost) must not leave the menu standing still
    world_.loadScene(kMenuScene);
    stage_ = Stage::Returning;
}

// Called once per demo, when Loading finds the level active; no handle is kept, so stop() does not
// remove the label itself.
void MenuDemo::label() {
    Object& o = world_.createObject("Demo Label");
    auto& rect = o.add<UIRect>();
    rect.anchor = {0.5f, 1};
    rect.pivot = {0.5f, 1};
    rect.position = {0, -90};
    rect.size = {320, 80};
    auto& text = o.add<Text>();
    text.text = "DEMO";
    text.fontSize = 64;
    text.color = {1, 0.85f, 0.2f, 1};
}

}  // namespace sidearm
