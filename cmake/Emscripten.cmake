# Toolchain of the browser build: Emscripten's own (Debian's emscripten package), looking for libraries
# only in SIDEARM_WEB_PREFIX, where scripts/build-web installs the ones it builds from Debian's sources,
# and in Emscripten's system root; never in the host's folders, whose headers are not for the browser.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT SIDEARM_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DSIDEARM_WEB_PREFIX=<the libraries' folder>: use scripts/build-web")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${SIDEARM_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${SIDEARM_WEB_PREFIX}")
# Its clang warns that the experimental coroutines, all its C++ library has, will go in a later release.
string(APPEND CMAKE_CXX_FLAGS_INIT " -Wno-deprecated-experimental-coroutine")
