#pragma once
// Small readers the scene checker, its setting reader and the content cache share.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonDoc.hpp"
#include "host/Log.hpp"

namespace sidearm::scenetext {

/// How a JSON value reads in an error.
inline std::string got(const JsonDoc::Node& j) { return JsonDoc::describe(j); }

/// Text in double quotes, as errors name keys and names.
inline std::string inQuotes(std::string_view s) { return Log::quoted(s, 120); }

/// Template and scene names become file names, so only plain names pass: no folders, no dots at the start.
inline bool safeName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '.' || n.front() == ' ') return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.' || c >= 0x80)) return false;
    return n.find("..") == std::string_view::npos;
}

/// A JSON number that fits a float.
inline bool readNumber(const JsonDoc::Node& j, float& out) {
    if (!j.isNumber()) return false;
    double d = j.number;
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

/// An array of exactly n such numbers.
inline bool readVec(const JsonDoc& doc, const JsonDoc::Node& j, std::size_t n, float* out) {
    if (!j.isArray() || j.count != n) return false;
    auto items = doc.items(j);
    for (std::size_t i = 0; i < n; ++i)
        if (!readNumber(items[i], out[i])) return false;
    return true;
}

/// Parse text; on a fault, error is "FILE: line L, column C: not valid JSON: WHAT".
inline bool parseDoc(const std::string& text, const std::string& file, JsonDoc& doc, std::string& error) {
    std::string why;
    if (doc.parse(text, why)) return true;
    error = file + ": " + why;
    return false;
}

/// The names of a path ("A/B/C"), empty ones included.
inline std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = p.find('/', start);
        parts.push_back(p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace sidearm::scenetext
