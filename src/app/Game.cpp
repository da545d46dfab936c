#include "app/Game.hpp"

#include <cstdio>

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ComponentList.hpp"
#include "app/Options.hpp"
#include "engine/AudioOut.hpp"
#include "engine/ContentFolder.hpp"
#include "engine/Dump.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/LogSinks.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/SqliteStore.hpp"
#include "engine/World.hpp"
#include "host/Log.hpp"
#include "platform/Frontend.hpp"
#include "platform/ProgramFolder.hpp"
#include "platform/Screenshot.hpp"
#include "platform/SdlAudio.hpp"
#include "platform/UserDataFolder.hpp"

namespace sidearm {

namespace {

namespace fs = std::filesystem;

// The picture keeps the canvas's own resolution.
constexpr int kScreenshotWidth = 1280, kScreenshotHeight = 720;

// The scene is loaded and the platform runs its frames; the World is the caller's.
int playIn(World& world, const Options& options) {
    if (options.profile) world.setPhaseTiming(true);  // before the load, so it is timed too
    if (std::string fault = options.sceneFile.empty() ? unknownSceneFault(options.scene, world.sceneList()) : "";
        !fault.empty()) {
        world.log().error(fault);
        return kExitUsage;
    }
    const bool loaded = options.sceneFile.empty() ? world.loadSceneNow(options.scene) : world.loadSceneFile(options.sceneFile);
    if (!loaded) return kExitContent;  // the World has logged why

    RunOptions run;
    run.headless = options.headless;
    run.frames = options.frames;
    run.seconds = options.seconds;
    run.frameTime = options.frameTime;
    run.inputFile = options.inputFile;
    run.recordFile = options.recordFile;
    run.showFps = options.showFps;
    run.fullscreen = options.fullscreen;
    run.width = options.width;
    run.height = options.height;
    int code = runFrontend(world, run);
    if (world.failed() && code == kExitDone) code = kExitContent;  // the World has logged why

    // What the run leaves behind is written even after a faulty input file, so a tool always sees
    // the state it ran into; a file that cannot be written turns a clean run into bad content.
    auto leave = [&](const std::string& path, auto write) {
        std::string error;
        if (path.empty() || write(path, error)) return;
        world.log().error(error);
        if (code == kExitDone) code = kExitContent;
    };
    leave(options.screenshotFile, [&](const std::string& path, std::string& error) {
        return saveScreenshot(world, path, kScreenshotWidth, kScreenshotHeight, error);
    });
    leave(options.dumpFile, [&](const std::string& path, std::string& error) { return writeDump(world, path, error); });
    if (options.profile) std::fputs(world.profileReport().c_str(), stdout);
    return code;
}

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

std::string contentFolder(const Options& options, Log& log) {
    if (!options.contentDir.empty()) {
        if (ContentFolder::holdsContent(options.contentDir)) return options.contentDir;
        log.error("--content " + JsonDoc::printable(options.contentDir) + " holds no scene list (scenes/scenes.json)");
        return {};
    }
    std::string error;
    const std::string program = programFolder(error);
    std::string found = program.empty() ? std::string() : ContentFolder::find(program);
    if (!found.empty()) return found;
    std::string looked;
    for (const std::string& c : ContentFolder::candidates(program)) looked += (looked.empty() ? "" : ", ") + c;
    log.error(program.empty() ? "the program's folder is unknown (" + error + "); give the content folder with --content DIR"
                              : "no content beside the program (looked in " + looked + "); give one with --content DIR");
    return {};
}

std::string dataFolder(const Options& options, Log& log) {
    if (!options.dataDir.empty()) return options.dataDir;
    std::string error;
    std::string folder = userDataFolder(error);
    if (folder.empty()) log.error("no per-user data folder (" + error + "); give one with --data-dir");
    return folder;
}

int runGame(const Options& options) {
    // Lines before the World exists (the store's own) go to the console through this log.
    Log boot;
    boot.addSink(consoleSink());

    const std::string content = contentFolder(options, boot);
    if (content.empty()) return kExitContent;
    const std::string folder = dataFolder(options, boot);
    if (folder.empty()) return kExitContent;
    // Refused before anything is opened or written: an output must not destroy what the run reads or keeps.
    if (std::string clash = outputClash(options, content, folder); !clash.empty()) {
        boot.error(clash);
        return kExitUsage;
    }
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(folder, boot, error);
    if (!store) {
        boot.error(error);
        return kExitContent;
    }

    std::unique_ptr<AudioOut> audio;
    if (!options.headless && !options.mute) {
        std::string why;
        audio = SdlAudio::open(why);
        if (!audio) boot.warning("no audio device opened (" + why + "); the game plays without sound");
    }
    if (!audio) audio = std::make_unique<RecordingAudio>();  // silent: records what would have sounded
    SimulatedAdsOptions adOptions;
    adOptions.loadDelay = options.adDelay;
    adOptions.showLength = options.adShow;
    adOptions.failLoad = options.adFailLoad;
    adOptions.failShow = options.adFailShow;
    adOptions.headless = options.headless;
    adOptions.drivenClock = options.headless;  // headless adverts keep the run's time, so runs repeat
    SimulatedAds ads(adOptions);

    WorldConfig config;
    config.contentDir = content;
    config.seed = options.seed;
    config.store = store.get();
    config.audio = audio.get();
    config.ads = &ads;
    config.registerComponents = registerAllComponents;
    int code = kExitDone;
    {
        World world(config);
        world.log().addSink(consoleSink());
        store->setLog(world.log());
        ads.setPoster([&world](std::function<void()> call) { world.post(std::move(call)); });
        code = playIn(world, options);
        if (options.headless && code == kExitDone && !world.quitRequested())
            world.log().info("headless run stopped at its limit after " + std::to_string(world.frameCount()) + " frames");
        // Nothing may reach the World once it goes: the service's worker stops posting, and the
        // store's last lines (the World's final commit) go to the boot log.
        ads.setPoster({});
        store->setLog(boot);
    }
    // The World committed as it closed; one more try, in case the disk has room again.
    store->commit();
    if (store->pendingCount() > 0) {
        boot.error("progress store " + store->path() + ": the last save failed; not saved: " + store->pendingSummary());
        code = kExitContent;
    }
    return code;
}

}  // namespace sidearm
