#pragma once
// Programmer errors: in check (Debug) builds a broken rule of the engine stops the program with its
// name, instead of running on into memory it must not touch. Release builds carry no check.
#include <cstdio>
#include <cstdlib>

namespace sidearm::detail {

/// Print "programmer error: WHAT (FILE:LINE)" to the error stream and abort.
[[noreturn]] inline void programmerError(const char* what, const char* file, int line) {
    std::fprintf(stderr, "programmer error: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace sidearm::detail

/// In check builds, a named failure when cond does not hold; nothing in release builds.
#ifndef NDEBUG
#define SIDEARM_EXPECT(cond, what) ((cond) ? void(0) : ::sidearm::detail::programmerError(what, __FILE__, __LINE__))
#else
#define SIDEARM_EXPECT(cond, what) void(0)
#endif
