#include "engine/LogSinks.hpp"

#include <cstdio>
#include <fstream>

namespace sidearm {

namespace {

// The last guard of one message, one line: whatever a caller forgot to quote cannot split or colour it.
std::string oneLine(std::string_view text) { return Log::printable(text, std::string_view::npos); }

}  // namespace

Log::Sink consoleSink() {
    return [](LogLevel level, std::string_view text) {
        const std::string line = oneLine(text);
        std::fprintf(stderr, "%s: %.*s\n", Log::levelName(level), static_cast<int>(line.size()), line.data());
    };
}

Log::Sink fileSink(const std::string& path, std::string& error) {
    auto out = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*out) {
        error = path + ": cannot open the log file";
        return {};
    }
    return [out](LogLevel level, std::string_view text) {
        *out << Log::levelName(level) << ": " << oneLine(text) << '\n';
        out->flush();  // a crash must not eat the last lines
    };
}

Log::Sink LogCapture::sink() {
    return [this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); };
}

bool LogCapture::has(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

int LogCapture::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) ++n;
    return n;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace sidearm
