#include "app/ShutdownSignal.hpp"

#include <csignal>
#include <string>

#include "engine/World.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace sidearm {

namespace {

// Written by the handlers, read by the game thread between frames; a handler may touch nothing else.
volatile std::sig_atomic_t shutdownSignal = 0;
volatile std::sig_atomic_t sizeLimitHit = 0;

#if defined(__unix__) || defined(__APPLE__)
void sayFromHandler(const char* line, std::size_t size) {
    [[maybe_unused]] auto n = ::write(2, line, size);  // the only output a signal handler may make
}

extern "C" void onShutdown(int sig) {
    if (shutdownSignal != 0) {
        // Asked twice: the player means it. The store's write-ahead log keeps the last commit whole.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    shutdownSignal = sig;
}

extern "C" void onFileSizeLimit(int) {
    // Caught, the write that passed the limit fails instead of ending the run without a word; the store
    // or writer that made it reports it, and the run ends as a failed save. This line says why, once.
    if (sizeLimitHit) return;
    sizeLimitHit = 1;
    static const char kLine[] = "error: a file reached the size limit of this process (ulimit -f); writing it failed\n";
    sayFromHandler(kLine, sizeof kLine - 1);
}

void catchSignal(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write under way goes on rather than failing with EINTR
    sigaction(sig, &action, nullptr);
}
#endif

}  // namespace

void ShutdownSignal::install() {
#if defined(__unix__) || defined(__APPLE__)
    catchSignal(SIGINT, onShutdown);
    catchSignal(SIGTERM, onShutdown);
    catchSignal(SIGHUP, onShutdown);
    catchSignal(SIGXFSZ, onFileSizeLimit);
#endif
}

bool ShutdownSignal::requested() { return shutdownSignal != 0; }

int ShutdownSignal::received() { return shutdownSignal; }

int ShutdownSignal::exitCode() { return shutdownSignal == 0 ? 0 : 128 + shutdownSignal; }

void ShutdownSignal::endRunIfAsked(World& world) {
    const int sig = shutdownSignal;
    if (sig == 0 || world.quitRequested()) return;
    const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "a signal";
    world.log().info(std::string(name) + ": the run ends after frame " + std::to_string(world.frameCount()) +
                     ", its outputs written; another ends it at once");
    world.quit();
}

bool ShutdownSignal::fileSizeLimitReached() { return sizeLimitHit != 0; }

void ShutdownSignal::reset() {
    shutdownSignal = 0;
    sizeLimitHit = 0;
}

}  // namespace sidearm
