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
    /// Text from a file, a store or the command line as it may stand in a log line, so it can neither
    /// split the line nor forge one: control characters become \n, \r, \t or \xNN, bytes that are not
    /// UTF-8 \xNN, and text beyond maxBytes is cut (at a whole character) with "...".
    static std::string printable(std::string_view text, std::size_t maxBytes = 200) { return escape(text, maxBytes, false); }
    /// The same in double quotes, with '"' and '\' escaped too: "cointp", "a\nb".
    static std::string quoted(std::string_view text, std::size_t maxBytes = 200) {
        return '"' + escape(text, maxBytes, true) + '"';
    }

private:
    static std::string escape(std::string_view s, std::size_t maxBytes, bool quotes) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        std::size_t i = 0;
        while (i < s.size() && i < maxBytes) {
            const auto c = static_cast<unsigned char>(s[i]);
            // The length of a well-formed UTF-8 sequence starting here (no overlong forms or surrogates), else 0.
            std::size_t len = c < 0x80                 ? 1
                              : c >= 0xC2 && c <= 0xDF ? 2
                              : c >= 0xE0 && c <= 0xEF ? 3
                              : c >= 0xF0 && c <= 0xF4 ? 4
                                                       : 0;
            if (len > 1) {
                if (i + len > s.size()) len = 0;
                for (std::size_t k = 1; len && k < len; ++k)
                    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 0;
                const auto c1 = len ? static_cast<unsigned char>(s[i + 1]) : 0;
                if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
                    (c == 0xF4 && c1 >= 0x90))
                    len = 0;
            }
            if (len > 1) {
                out.append(s, i, len);
                i += len;
                continue;
            }
            ++i;
            if (len == 1 && c >= 0x20 && c != 0x7F) {
                if (quotes && (c == '"' || c == '\\')) out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        if (i < s.size()) out += "...";
        return out;
    }

    std::vector<Sink> sinks_;
};

}  // namespace sidearm
