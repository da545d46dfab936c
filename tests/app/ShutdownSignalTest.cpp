// A first SIGINT, SIGTERM or SIGHUP asks the run to end with 128 + the signal; a second one ends the process.
#include "app/ShutdownSignal.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sidearm {
namespace {

// Runs body in a child process; its wait status.
template <class Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(ShutdownSignal, TheFirstSignalAsksTheSecondEnds) {
    const struct { int sig, code; } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        const int asked = inChild([&] {
            ShutdownSignal::install();
            if (ShutdownSignal::requested()) ::_exit(1);
            std::raise(c.sig);  // handled: the process goes on
            ::_exit(ShutdownSignal::received() == c.sig ? ShutdownSignal::exitCode() : 2);
        });
        ASSERT_TRUE(WIFEXITED(asked)) << c.sig;
        EXPECT_EQ(WEXITSTATUS(asked), c.code) << c.sig;

        const int twice = inChild([&] {
            ShutdownSignal::install();
            std::raise(c.sig);
            std::raise(c.sig);
            ::_exit(3);  // not reached: the second one ends the process at once
        });
        ASSERT_TRUE(WIFSIGNALED(twice)) << c.sig;
        EXPECT_EQ(WTERMSIG(twice), c.sig);
    }
}

TEST(ShutdownSignal, AFileSizeLimitIsCaughtAndRemembered) {
    const int status = inChild([] {
        ShutdownSignal::install();
        std::raise(SIGXFSZ);
        ::_exit(ShutdownSignal::fileSizeLimitReached() && !ShutdownSignal::requested() ? 7 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(ShutdownSignal, ARunThatMeetsTheFileSizeLimitEndsAsAFailedSave) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sidearm-fsize-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Coins every frame, so the store's log grows past the limit within the run.
    std::ofstream coins(dir / "coins.json");
    coins << "[";
    for (int i = 6; i < 120; ++i)
        coins << (i > 6 ? "," : "") << R"({"t": )" << i / 60.0
              << R"(, "call": {"object": "_GM", "component": "GameMaster", "op": "FakeCoin"}})";
    coins << "]";
    coins.close();
    const std::string cmd = "ulimit -f 40; '" + std::string(SIDEARM_BINARY) + "' --headless --scene b1 --frames 120 --input '" +
                            (dir / "coins.json").string() + "' --data-dir '" + (dir / "data").string() + "' 2>'" +
                            (dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err");
    const std::string err{std::istreambuf_iterator<char>(in), {}};
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << err;
    EXPECT_NE(err.find("error: a file reached the size limit of this process (ulimit -f)"), std::string::npos) << err;
}

}  // namespace
}  // namespace sidearm
