#include "app/Game.hpp"

#include <cstdio>

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "app/BackendChoice.hpp"
#include "app/ComponentList.hpp"
#include "engine/AudioOut.hpp"
#include "engine/ContentFolder.hpp"
#include "engine/Dump.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/LogSinks.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/SqliteStore.hpp"
#include "engine/World.hpp"
#include "platform/Backend.hpp"
#include "platform/Frontend.hpp"

namespace sidearm {

namespace {

namespace fs = std::filesystem;

// Whether two paths name one file, the second perhaps not made yet: equal once links and "..", are resolved.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// Whether path lies inside folder once links are resolved.
bool inside(const std::string& path, const std::string& folder) {
    std::error_code ea, eb;
    const fs::path p = fs::weakly_canonical(path, ea), f = fs::weakly_canonical(folder, eb);
    if (ea || eb) return false;
    const fs::path rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string outputClash(const Options& options, const std::string& contentDir, const std::string& dataDir) {
    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"--dump", &options.dumpFile}, {"--record", &options.recordFile}, {"--screenshot", &options.screenshotFile}};
    const std::vector<std::pair<const char*, const std::string*>> inputs = {{"--input", &options.inputFile},
                                                                            {"--scene-file", &options.sceneFile}};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        if (path->empty()) continue;
        const std::string head = std::string(option) + " " + JsonDoc::printable(*path) + " ";
        for (const auto& [input, read] : inputs)
            if (!read->empty() && sameFile(*path, *read)) return head + "would overwrite the file of " + input;
        for (std::size_t k = 0; k < i; ++k)
            if (!outputs[k].second->empty() && sameFile(*path, *outputs[k].second))
                return head + "is also the file of " + outputs[k].first;
        if (inside(*path, contentDir)) return head + "lies inside the content folder the game reads";
        // The store's file and the files SQLite keeps beside it; its backups are saved progress too.
        const std::string store = (fs::path(dataDir) / SqliteStore::kFileName).string();
        std::error_code ec;
        const fs::path where = fs::weakly_canonical(*path, ec).parent_path();
        const std::string name = fs::path(*path).filename().string();
        if (sameFile(where.string(), dataDir) && name.starts_with(SqliteStore::kFileName))
            return head + "would overwrite the progress store " + store;
    }
    return {};
}

std::string contentFolder(const Options& options, Backend& backend, Log& log) {
    if (!options.contentDir.empty()) {
        if (ContentFolder::holdsContent(options.contentDir)) return options.contentDir;
        log.error("--content " + JsonDoc::printable(options.contentDir) + " holds no scene list (scenes/scenes.json)");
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
    if (std::string clash = outputClash(options_, content, folder); !clash.empty()) {
        boot_.error(clash);
        return fail(kExitUsage);
    }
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
    config.store = store_.get();
    config.audio = audio_.get();
    config.ads = ads_.get();
    config.registerComponents = registerAllComponents;
    world_ = std::make_unique<World>(config);
    world_->log().addSink(consoleSink());
    store_->setLog(world_->log());
    ads_->setPoster([world = world_.get()](std::function<void()> call) { world->post(std::move(call)); });

    if (options_.profile) world_->setPhaseTiming(true);  // before the load, so it is timed too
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
    if (frontend_->step()) return true;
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
        world_.reset();
    }
    if (!store_) return code_;
    // The World committed as it closed; one more try, in case the disk has room again.
    store_->commit();
    if (store_->pendingCount() > 0) {
        boot_.error("progress store " + store_->path() + ": the last save failed; not saved: " + store_->pendingSummary());
        code_ = kExitContent;
    }
    return code_;
}

int runGame(const Options& options) {
    int code = kExitDone;
    std::unique_ptr<Game> game = Game::start(options, chooseBackend(options), code);
    if (!game) return code;
    // The run holds its backend, and the loop holds the run: a loop that returns before the run ends
    // (a browser's) keeps all of it alive by itself.
    Backend& backend = game->backend();
    return backend.loop(std::move(game));
}

}  // namespace sidearm
