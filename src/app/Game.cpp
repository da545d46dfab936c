#include "app/Game.hpp"

#include <memory>

#include "app/ComponentList.hpp"
#include "app/Options.hpp"
#include "engine/AudioOut.hpp"
#include "engine/Dump.hpp"
#include "engine/LogSinks.hpp"
#include "engine/SimulatedAds.hpp"
#include "engine/SqliteStore.hpp"
#include "engine/World.hpp"
#include "host/Log.hpp"
#include "platform/Frontend.hpp"
#include "platform/Screenshot.hpp"
#include "platform/UserDataFolder.hpp"

namespace sidearm {

namespace {

// The picture keeps the canvas's own resolution.
constexpr int kScreenshotWidth = 1280, kScreenshotHeight = 720;

// The scene is loaded and the platform runs its frames; the World is the caller's.
int playIn(World& world, const Options& options) {
    const bool loaded = options.sceneFile.empty() ? world.loadSceneNow(options.scene)
                                                  : world.loadSceneFile(options.sceneFile);
    if (!loaded) return kExitContent;  // the World has logged why

    RunOptions run;
    run.headless = options.headless;
    run.frames = options.frames;
    run.seconds = options.seconds;
    run.frameTime = options.frameTime;
    run.inputFile = options.inputFile;
    run.recordFile = options.recordFile;
    int code = runFrontend(world, run);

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
    return code;
}

}  // namespace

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

    const std::string folder = dataFolder(options, boot);
    if (folder.empty()) return kExitContent;
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(folder, boot, error);
    if (!store) {
        boot.error(error);
        return kExitContent;
    }

    std::unique_ptr<AudioOut> audio = makeAudio(options.headless);
    SimulatedAdsOptions adOptions;
    adOptions.loadDelay = options.adDelay;
    adOptions.showLength = options.adShow;
    adOptions.failLoad = options.adFailLoad;
    adOptions.failShow = options.adFailShow;
    adOptions.headless = options.headless;
    adOptions.drivenClock = options.headless;  // headless adverts keep the run's time, so runs repeat
    SimulatedAds ads(adOptions);

    WorldConfig config;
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
        // Nothing may reach the World once it goes: the service's worker stops posting, and the
        // store's last lines (the World's final commit) go to the boot log.
        ads.setPoster({});
        store->setLog(boot);
    }
    return code;
}

}  // namespace sidearm
