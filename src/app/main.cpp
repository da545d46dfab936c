// The sidearm executable: parse the command line, then hand the run to its backend's loop (runGame).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "app/Game.hpp"
#include "app/Options.hpp"

namespace {

#ifdef SIGXFSZ
// A file that grows past the process's size limit (ulimit -f) would end the run without a word. With
// the signal caught the write fails instead, and the store or writer that made it says so; this line
// says why once.
volatile std::sig_atomic_t sizeLimitSaid = 0;
extern "C" void onFileSizeLimit(int) {
    if (sizeLimitSaid) return;
    sizeLimitSaid = 1;
    static const char kLine[] = "error: a file reached the size limit of this process (ulimit -f); writing it failed\n";
    [[maybe_unused]] auto n = ::write(2, kLine, sizeof kLine - 1);  // the only output a signal handler may make
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using namespace sidearm;
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, onFileSizeLimit);
#endif
    const ParsedCommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.run) {
        std::fputs(cl.message.c_str(), cl.exitCode == kExitDone ? stdout : stderr);
        return cl.exitCode;
    }
    return runGame(cl.options);
}
