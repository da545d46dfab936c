#pragma once
// How the run's outputs (--dump, --record, --screenshot) reach the disk. The file is opened without
// following a link at its end and checked, once open, against the files the run owns, so a link made
// after the start's check cannot redirect the write onto the store or the content.
#include <string>
#include <string_view>

namespace sidearm {

class OwnedFiles;

/// Writes one output file whole.
class OutputFile final {
public:
    /// The files every later write must leave alone (set by the program before its run; it must outlive
    /// the writes). Null: no such check, only the link and file-type ones.
    static void guard(const OwnedFiles* owned);
    /// Replace the contents of path with bytes (a pipe or a device just takes them). The path may not be
    /// a symbolic link or a folder, nor (once open) a file the guard owns; false with error set to what
    /// is wrong, for the caller to put after the file's name ("is a symbolic link; ..."), and a refused
    /// file left as it was.
    static bool write(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace sidearm
