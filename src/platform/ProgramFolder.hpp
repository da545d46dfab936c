#pragma once
// The folder the running program was started from, so the app finds the content shipped beside it.
#include <string>

namespace sidearm {

/// The folder holding the running executable, ending in "/"; empty, with error set to the platform's
/// reason, when the platform cannot tell.
std::string programFolder(std::string& error);

}  // namespace sidearm
