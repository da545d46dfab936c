#pragma once
// Where log lines go: the console ("info: TEXT" on stderr), a file, or a capture for tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Log.hpp"

namespace sidearm {

/// Writes "LEVEL: TEXT" lines to stderr; control characters and broken UTF-8 in TEXT are escaped
/// (Log::printable), so one message is always one line.
Log::Sink consoleSink();
/// Appends "LEVEL: TEXT" lines, escaped as the console's, to a file, flushed per line; null (with error set)
/// when it cannot be opened.
Log::Sink fileSink(const std::string& path, std::string& error);

/// Keeps every line for tests to read.
class LogCapture final {
public:
    /// One captured line.
    struct Line {
        LogLevel level;
        std::string text;
    };
    /// A sink that appends to this capture; the capture must outlive the log it is added to.
    Log::Sink sink();
    /// Every line so far.
    const std::vector<Line>& lines() const { return lines_; }
    /// Whether a line of that level and exact text was written.
    bool has(LogLevel level, std::string_view text) const;
    /// Lines of that level and exact text.
    int count(LogLevel level, std::string_view text) const;
    /// Lines at that level.
    int count(LogLevel level) const;
    /// Forget everything.
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace sidearm
