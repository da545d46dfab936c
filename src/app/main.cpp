// The sidearm executable: parse the command line, then hand over to the run loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.hpp"

int main(int argc, char** argv) {
    using namespace sidearm;
    const ParsedCommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.run) {
        std::fputs(cl.message.c_str(), cl.exitCode == kExitDone ? stdout : stderr);
        return cl.exitCode;
    }
    // TODO(store): run the game once the World and the frontend have landed.
    std::fputs("error: the game loop is not built yet\n", stderr);
    return kExitContent;
}
