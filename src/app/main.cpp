// The sidearm executable: parse the command line, then hand the run to its backend's loop (runGame).
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "app/Options.hpp"
#include "app/Prover.hpp"

int main(int argc, char** argv) {
    using namespace sidearm;
    const ParsedCommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.run) {
        std::fputs(cl.message.c_str(), cl.exitCode == kExitDone ? stdout : stderr);
        return cl.exitCode;
    }
    if (!cl.options.prove.empty()) return proveFromCommandLine(cl.options);
    return runGame(cl.options);
}
