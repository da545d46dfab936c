#pragma once
// The one place that chooses the platform a run goes on; the rest of the app knows only the seam
// (platform/Backend.hpp).
#include <memory>

#include "platform/Backend.hpp"

namespace sidearm {

struct Options;

/// The backend for a run as options ask: headless, or the window.
std::unique_ptr<Backend> chooseBackend(const Options& options);

}  // namespace sidearm
