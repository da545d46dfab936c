#include "app/Game.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/BackendChoice.hpp"
#include "app/ComponentList.hpp"
#include "app/DemoStore.hpp"
#include "app/MenuDemo.hpp"
#include "app/OutputGuard.hpp"
#include "app/ShutdownSignal.hpp"
#include "engine/AudioOut.hpp"
#include "engine/ContentFolder.hpp"
#include "engine/Dump.hpp"
#include "engine/LogSinks.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/SqliteStore.hpp"
#include "engine/World.hpp"
#include "platform/Backend.hpp"
#include "platform/Frontend.hpp"

namespace sidearm {

std::string contentFolder(const Options& options, Backend& backend, Log& log) {
    if (!options.contentDir.empty()) {
        if (ContentFolder::holdsContent(options.contentDir)) return options.contentDir;
        log.error("--content " + Log::printable(options.contentDir) + " holds no scene list (scenes/scenes.json)");
        return {};
    }
    std::string error;
    const std::string program = backend.programFolder(error);
    std::string found = program.empty() ? std::string() : ContentFolder::find(program);
    if (!found.empty()) return found;
    std::string looked;
    for (const std::string& c : ContentFolder::candidates(program)) looked += (looked.empty() ? "" : ", ") + c;
    log.error(program.empty() ? "the program's folder is unknown (" + error + "); give the content folder with --content DIR"
                              : "no content beside the program (looked in " + looked + "); give one with --content DIR");
    return {};
}

std::string dataFolder(const Options& options, Backend& backend, Log& log) {
    if (!options.dataDir.empty()) return options.dataDir;
    std::string error;
    std::string folder = backend.userDataFolder(error);
    if (folder.empty()) log.error("no per-user data folder (" + error + "); give one with --data-dir");
    return folder;
}

struct Game::Key {};

Game::Game(const Options& options, std::unique_ptr<Backend> backend, const Key&)
    : options_(options), backend_(std::move(backend)) {
    boot_.addSink(consoleSink());
}

Game::~Game() {
    if (!finished_) finish();
}

std::unique_ptr<Game> Game::start(const Options& options, std::unique_ptr<Backend> backend, int& code) {
    auto game = std::make_unique<Game>(options, std::move(backend), Key{});
    if (game->open()) return game;
    code = game->finish();
    return nullptr;
}

bool Game::open() {
    const std::string content = contentFolder(options_, *backend_, boot_);
    if (content.empty()) return fail(kExitContent);
    const std::string folder = dataFolder(options_, *backend_, boot_);
    if (folder.empty()) return fail(kExitContent);
    // Refused before anything is opened or written: an output must not destroy what the run reads or keeps.
    guard_ = std::make_unique<OutputGuard>(options_, content, folder);
    if (std::string clash = guard_->clash(); !clash.empty()) {
        boot_.error(clash);
        return fail(kExitUsage);
    }
    guard_->guardWrites();  // until the run goes: the outputs are written at its end
    std::string error;
    store_ = SqliteStore::open(folder, boot_, error);
    if (!store_) {
        boot_.error(error);
        return fail(kExitContent);
    }

    if (!options_.mute) {
        std::string why;
        audio_ = backend_->openAudio(why);
        if (!audio_) boot_.warning("no audio device opened (" + why + "); the game plays without sound");
    }
    if (!audio_) audio_ = std::make_unique<RecordingAudio>();  // silent: records what would have sounded
    SimulatedAdsOptions adOptions;
    adOptions.loadDelay = options_.adDelay;
    adOptions.showLength = options_.adShow;
    adOptions.failLoad = options_.adFailLoad;
    adOptions.failShow = options_.adFailShow;
    adOptions.headless = options_.headless;
    adOptions.drivenClock = options_.headless;  // headless adverts keep the run's time, so runs repeat
    adOptions.threaded = backend_->threads();
    ads_ = std::make_unique<SimulatedAds>(adOptions);

    WorldConfig config;
    config.contentDir = content;
    config.seed = options_.seed;
    demoStore_ = std::make_unique<DemoStore>(*store_);  // the player's store, but for the menu's demo
    config.store = demoStore_.get();
    config.audio = audio_.get();
    config.ads = ads_.get();
    config.registerComponents = registerAllComponents;
    world_ = std::make_unique<World>(config);
    world_->log().addSink(consoleSink());
    store_->setLog(world_->log());
    ads_->setPoster([world = world_.get()](std::function<void()> call) { world->post(std::move(call)); });
    if (!options_.headless) {
        demo_ = std::make_unique<MenuDemo>(*world_, *demoStore_, content + "/demo");
        world_->setEndOfFrame([demo = demo_.get()](World&) { demo->endOfFrame(); });
    }

    if (options_.profile) world_->setPhaseTiming(true);  // before the load, so it is timed too
    if (std::string fault = options_.sceneFile.empty() ? unknownSceneFault(options_.scene, world_->sceneList()) : "";
        !fault.empty()) {
        world_->log().error(fault);
        return fail(kExitUsage);
    }
    const bool loaded =
        options_.sceneFile.empty() ? world_->loadSceneNow(options_.scene) : world_->loadSceneFile(options_.sceneFile);
    if (!loaded) return fail(kExitContent);  // the World has logged why

    RunOptions run;
    run.headless = options_.headless;
    run.frames = options_.frames;
    run.seconds = options_.seconds;
    run.frameTime = options_.frameTime;
    run.inputFile = options_.inputFile;
    run.recordFile = options_.recordFile;
    run.showFps = options_.showFps;
    run.fullscreen = options_.fullscreen;
    run.width = options_.width;
    run.height = options_.height;
    frontend_ = backend_->makeFrontend(*world_, run);
    // A platform that fails, or a faulty input file, still leaves the outputs: the run goes on to
    // finish() without a frame.
    code_ = frontend_->start();
    running_ = code_ == kExitDone;
    return true;
}

bool Game::fail(int code) {
    code_ = code;
    return false;
}

bool Game::step() {
    if (!running_) return false;
    const bool more = frontend_->step();
    ShutdownSignal::endRunIfAsked(*world_);  // the frame is whole and committed by now
    if (more && !world_->quitRequested()) return true;
    running_ = false;
    code_ = frontend_->finish();
    return false;
}

double Game::idle() { return running_ ? frontend_->idle() : 0; }

void Game::hidden() {
    if (world_) world_->store().commit();
}

int Game::finish() {
    if (finished_) return code_;
    finished_ = true;
    if (running_) {  // ended before the frontend said it was over
        running_ = false;
        code_ = frontend_->finish();
    }
    if (world_ && world_->failed() && code_ == kExitDone) code_ = kExitContent;  // the World has logged why
    if (frontend_) {
        // What the run leaves behind is written even after a faulty input file, so a tool always sees
        // the state it ran into; a file that cannot be written turns a clean run into bad content.
        auto leave = [&](const std::string& path, auto write) {
            std::string error;
            if (path.empty() || write(path, error)) return;
            world_->log().error(error);
            if (code_ == kExitDone) code_ = kExitContent;
        };
        // The picture is of what the run shows, at its size.
        const Vec2 size = frontend_->screenSize();
        leave(options_.screenshotFile,
              [&](const std::string& path, std::string& error) { return backend_->saveScreenshot(*world_, size, path, error); });
        leave(options_.dumpFile, [&](const std::string& path, std::string& error) { return writeDump(*world_, path, error); });
        if (options_.profile) std::fputs(world_->profileReport().c_str(), stdout);
        if (options_.headless && code_ == kExitDone && !world_->quitRequested())
            world_->log().info("headless run stopped at its limit after " + std::to_string(world_->frameCount()) + " frames");
        frontend_.reset();
    }
    if (world_) {
        // Nothing may reach the World once it goes: the service's worker stops posting, and the
        // store's last lines (the World's final commit) go to the boot log.
        ads_->setPoster({});
        store_->setLog(boot_);
        demo_.reset();
        world_.reset();
    }
    if (!store_) return code_;
    // The World committed as it closed; one more try, in case the disk has room again.
    store_->commit();
    if (store_->pendingCount() > 0) {
        boot_.error("progress store " + store_->path() + ": the last save failed; not saved: " + store_->pendingSummary());
        code_ = kExitContent;
    }
    // A write past the size limit failed even when a retry saved everything later: say so by the exit code.
    if (ShutdownSignal::fileSizeLimitReached() && code_ == kExitDone) code_ = kExitContent;
    if (ShutdownSignal::requested() && code_ == kExitDone) code_ = ShutdownSignal::exitCode();
    return code_;
}

int runGame(const Options& options) {
    ShutdownSignal::install();
    int code = kExitDone;
    std::unique_ptr<Game> game = Game::start(options, chooseBackend(options), code);
    if (!game) return code;
    // The run holds its backend, and the loop holds the run: a loop that returns before the run ends
    // (a browser's) keeps all of it alive by itself.
    Backend& backend = game->backend();
    return backend.loop(std::move(game));
}

}  // namespace sidearm
