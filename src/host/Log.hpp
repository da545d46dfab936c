#pragma once
// The log at three levels, with any number of sinks (console, file, capture for tests).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// The game's log; every line goes to every sink.
class Log {
public:
    /// Receives each line.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    /// An information line.
    void info(std::string_view text) { write(LogLevel::Info, text); }
    /// A warning line.
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    /// An error line.
    void error(std::string_view text) { write(LogLevel::Error, text); }
    /// A line at any level.
    void write(LogLevel level, std::string_view text) {
        for (auto& s : sinks_) s(level, text);
    }
    /// Add a sink; returns its index.
    std::size_t addSink(Sink s) {
        sinks_.push_back(std::move(s));
        return sinks_.size() - 1;
    }
    /// "info", "warning" or "error".
    static const char* levelName(LogLevel l) {
        return l == LogLevel::Info ? "info" : l == LogLevel::Warning ? "warning" : "error";
    }

private:
    std::vector<Sink> sinks_;
};

}  // namespace sidearm
