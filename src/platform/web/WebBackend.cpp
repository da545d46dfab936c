#include "platform/web/WebBackend.hpp"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>

#include "engine/AudioOut.hpp"
#include "engine/SqliteStore.hpp"
#include "platform/FrameStep.hpp"
#include "platform/headless/HeadlessFrontend.hpp"
#include "platform/web/WebFrontend.hpp"
#include "platform/web/WebPage.hpp"

namespace sidearm {

std::string WebBackend::userDataFolder(std::string& error) {
    // The page mounts it before the game starts; a page that could not (no IndexedDB) leaves the
    // folder in memory, and the game plays on without keeping its progress.
    if (::mkdir(kSaveFolder, 0755) != 0 && errno != EEXIST) {
        error = "cannot make the saves' folder " + std::string(kSaveFolder);
        return {};
    }
    store_ = std::string(kSaveFolder) + SqliteStore::kFileName;
    return kSaveFolder;
}

std::unique_ptr<AudioOut> WebBackend::openAudio(std::string& why) {
    if (headless_) return std::make_unique<RecordingAudio>();
    return sdl_.openAudio(why);
}

std::unique_ptr<Frontend> WebBackend::makeFrontend(World& world, const RunOptions& options) {
    if (headless_) return std::make_unique<HeadlessFrontend>(world, options);
    return std::make_unique<WebFrontend>(world, options);
}

int WebBackend::loop(std::unique_ptr<FrameStep> run) {
    run_ = std::move(run);
    webpage::onHidden(&WebBackend::hidden, this);
    webpage::started();
    // Frames at the display's rate, and main returns to the page at once (through the runtime's unwind):
    // this backend holds the run (which holds the backend), so nothing of it lives on a stack.
    emscripten_set_main_loop_arg(&WebBackend::frame, this, 0, 1);
    return 0;
}

void WebBackend::frame(void* self) {
    auto& b = *static_cast<WebBackend*>(self);
    if (!b.run_) return;
    const double start = emscripten_get_now();
    bool more = b.run_->step();
    long steps = 1;
    for (; more && b.headless_ && emscripten_get_now() - start < kHeadlessSliceMs; ++steps) more = b.run_->step();
    // Per step: an animation frame's time, or a headless slice's shared among its steps.
    const double ms = (emscripten_get_now() - start) / static_cast<double>(steps);
    b.frameMs_.insert(b.frameMs_.end(), static_cast<std::size_t>(steps), ms);
    b.noteCommits();
    if (!more) b.end();
}

void WebBackend::hidden(void* self) {
    auto& b = *static_cast<WebBackend*>(self);
    if (!b.run_) return;
    b.run_->hidden();
    b.noteCommits();
}

void WebBackend::noteCommits() {
    struct stat st {};
    if (store_.empty() || ::stat(store_.c_str(), &st) != 0) return;
    // In the page's memory file system a commit moves the file's time (in milliseconds) or its size.
    const long long ms = static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const long long size = static_cast<long long>(st.st_size);
    if (ms == storeTime_ && size == storeSize_) return;
    const bool first = storeTime_ < 0;
    storeTime_ = ms;
    storeSize_ = size;
    if (!first) webpage::storeChanged();  // the file as it opened is what the page just read back
}

void WebBackend::end() {
    emscripten_cancel_main_loop();
    const int code = run_->finish();
    noteCommits();
    if (!frameMs_.empty()) {
        std::vector<double> ms = frameMs_;
        std::sort(ms.begin(), ms.end());
        const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        std::printf("web: %zu frames, the main thread's time a frame%s: mean %.4f ms, 95th percentile %.4f ms\n", ms.size(),
                    headless_ ? " (headless, no drawing)" : "", mean, p95);
        webpage::frameFigures(static_cast<long>(ms.size()), mean, p95);
    }
    webpage::onHidden(nullptr, nullptr);  // nothing of the run is left to save
    webpage::finished(code);
    // The run owns this backend: it goes with it, and nothing here is touched after.
    std::unique_ptr<FrameStep> run = std::move(run_);
    run.reset();
}

}  // namespace sidearm
