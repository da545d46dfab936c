#include "app/SdlModule.hpp"

#include <dlfcn.h>

#include <vector>

#include "app/DesktopFolders.hpp"
#include "engine/AudioOut.hpp"
#include "engine/World.hpp"
#include "host/Log.hpp"
#include "platform/FrameStep.hpp"
#include "platform/Frontend.hpp"

#ifndef SIDEARM_MODULE_INSTALL_DIR
#define SIDEARM_MODULE_INSTALL_DIR "../lib/sidearm"
#endif

namespace sidearm {
namespace {

using MakeBackend = void (*)(std::unique_ptr<Backend>*);

bool moduleOpen = false;

// A window that cannot open: its start says why, and the run ends as any failed platform does.
class Unopened final : public Frontend {
public:
    Unopened(World& world, std::string why) : world_(world), why_(std::move(why)) {}
    int start() override {
        world_.log().error("no window: " + why_);
        return 1;
    }
    bool step() override { return false; }
    int finish() override { return 0; }
    Vec2 screenSize() const override { return {1280, 720}; }

private:
    World& world_;
    std::string why_;
};

}  // namespace

bool SdlModule::opened() { return moduleOpen; }

std::string SdlModule::programFolder(std::string& error) { return DesktopFolders::program(error); }

std::string SdlModule::userDataFolder(std::string& error) { return DesktopFolders::userData(error); }

Backend* SdlModule::sdl(std::string& why) {
    if (sdl_) return sdl_.get();
    if (!failed_.empty()) {
        why = failed_;
        return nullptr;
    }
    std::string error;
    const std::string folder = DesktopFolders::program(error);
    std::string tried;
    // Beside the program (the build tree), then where an install puts it.
    for (const std::string& path : {folder + kFileName, folder + SIDEARM_MODULE_INSTALL_DIR "/" + kFileName}) {
        // Bound at once: a module that does not fit this program fails here, not in the middle of a frame.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried += (tried.empty() ? "" : "; ") + std::string(dlerror());
            continue;
        }
        // Never closed: SDL keeps threads and exit handlers of its own until the process ends.
        auto make = reinterpret_cast<MakeBackend>(dlsym(handle, "sidearm_sdl_backend"));
        if (!make) {
            tried += (tried.empty() ? "" : "; ") + path + ": no sidearm_sdl_backend";
            continue;
        }
        make(&sdl_);
        moduleOpen = true;
        return sdl_.get();
    }
    failed_ = "the window's module does not open (" + tried + ")";
    why = failed_;
    return nullptr;
}

std::unique_ptr<AudioOut> SdlModule::openAudio(std::string& why) {
    Backend* b = sdl(why);
    return b ? b->openAudio(why) : nullptr;
}

std::unique_ptr<Frontend> SdlModule::makeFrontend(World& world, const RunOptions& options) {
    std::string why;
    if (Backend* b = sdl(why)) return b->makeFrontend(world, options);
    return std::make_unique<Unopened>(world, why);
}

bool SdlModule::saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) {
    Backend* b = sdl(error);
    return b && b->saveScreenshot(world, size, path, error);
}

int SdlModule::loop(std::unique_ptr<FrameStep> run) {
    std::string why;
    if (Backend* b = sdl(why)) return b->loop(std::move(run));
    while (run->step()) {
    }
    return run->finish();
}

}  // namespace sidearm
