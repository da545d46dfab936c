#pragma once
// Keeps the run's outputs (--dump, --record, --screenshot) off everything the run reads or keeps: its
// inputs, the content folder, the progress store with its companion files and backups, and each other.
// Files are compared by what they are (device and inode), so a hard link, a symbolic link, "..", a doubled
// "/" or a linked folder is seen through; a file not made yet by its resolved folder, so a data folder that
// does not exist yet is known too. The same set then guards every write (OutputFile), so a link made after
// this check cannot redirect one.
#include <string>

#include "engine/OwnedFiles.hpp"

namespace sidearm {

struct Options;

/// The start-of-run check of the outputs, and the set of owned files the writes keep to.
class OutputGuard final {
public:
    /// What the run of options owns, with its content in contentDir and its store in dataDir.
    OutputGuard(const Options& options, const std::string& contentDir, const std::string& dataDir);
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    /// Why an output would overwrite something the run reads or keeps, as one line starting with the
    /// option and its file ("--dump \"x\" would overwrite the progress store ..."); empty when none would.
    std::string clash() const;
    /// Guard every later output write with this set, until the guard goes.
    void guardWrites() const;

    /// The owned files (tests).
    const OwnedFiles& owned() const { return owned_; }

private:
    const Options& options_;
    OwnedFiles owned_;
};

}  // namespace sidearm
