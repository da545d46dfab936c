/*
 * Turns a JSON list of layer names and contact rows into one 16-bit mask per layer. read deals
 * with the file and hands its text to parse, which fills a separate matrix and moves it over this
 * one once the whole text has passed. A fault on the way therefore leaves the open matrix in
 * place, never a half-read one.
 */
#include "engine/CollisionMatrix.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/JsonDoc.hpp"
#include "host/Log.hpp"

namespace sidearm {

bool CollisionMatrix::read(const std::string& path, std::string& error) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to nowhere counts as present and goes on to
    // readFile instead of passing for a missing file.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        *this = {};
        return true;
    }
    // The same reader as every content file: a regular file of bounded size inside its own folder.
    std::string text, why;
    if (!JsonDoc::readFile(path, text, why, std::filesystem::path(path).parent_path().string())) {
        *this = {};
        error = path + ": " + why;
        return false;
    }
    return parse(text, path, error);
}

bool CollisionMatrix::parse(std::string_view text, const std::string& file, std::string& error) {
    *this = {};
    CollisionMatrix m;
    auto fail = [&](const std::string& why) {
        error = file + ": " + why;
        return false;
    };
    auto quoted = [](std::string_view s) { return Log::quoted(s, 120); };
    JsonDoc doc;
    std::string why;
    if (!doc.parse(text, why)) return fail(why);
    const JsonDoc::Node& top = doc.root();
    if (!top.isObject()) return fail("expected {\"layers\": [names], \"meets\": {name: [names]}}, got " + JsonDoc::describe(top));
    if (auto* k = doc.repeatedKey(top)) return fail("key " + quoted(*k) + " given twice");
    for (const auto& member : doc.items(top))
        if (member.key != "layers" && member.key != "meets") return fail("unknown key " + quoted(member.key));

    if (const auto* layers = doc.find(top, "layers")) {
        if (!layers->isArray()) return fail("\"layers\": expected an array of names, got " + JsonDoc::describe(*layers));
        // Each layer needs its own bit: a 17th name would get number 16, which category() wraps
        // onto the bit of layer 0.
        if (layers->count > kFiltered)
            return fail("\"layers\": at most " + std::to_string(kFiltered) + " layers, got " + std::to_string(layers->count));
        for (const auto& n : doc.items(*layers)) {
            if (!n.isString() || n.text.empty()) return fail("\"layers\": expected names, got " + JsonDoc::describe(n));
            // m holds the names read so far, so a hit here means a repeat.
            if (m.layerOf(n.text) >= 0) return fail("\"layers\": " + quoted(n.text) + " given twice");
            m.names_.emplace_back(n.text);
        }
    }
    // Looked up after the names whatever the order in the file, because rows are resolved through
    // layerOf.
    if (const auto* meets = doc.find(top, "meets")) {
        if (!meets->isObject()) return fail("\"meets\": expected an object of layer: [layers], got " + JsonDoc::describe(*meets));
        if (auto* k = doc.repeatedKey(*meets)) return fail("\"meets\": " + quoted(*k) + " given twice");
        for (const auto& row : doc.items(*meets)) {
            const std::string at = "\"meets\": " + quoted(row.key) + ": ";
            int layer = m.layerOf(row.key);
            if (layer < 0) return fail(at + "unknown layer");
            if (!row.isArray()) return fail(at + "expected an array of layer names, got " + JsonDoc::describe(row));
            // With layers a, b, c, the row a: [b, c] gives 2 | 4 = 6. An empty row gives 0, so
            // that layer meets nothing, while a layer without a row keeps 0xFFFF. Since meets()
            // wants both sides to agree, leaving a layer out of one row is enough to stop the
            // pair.
            std::uint16_t mask = 0;
            for (const auto& other : doc.items(row)) {
                // A value that is not a string takes the same path as an unknown name.
                int o = other.isString() ? m.layerOf(other.text) : -1;
                if (o < 0) return fail(at + "unknown layer " + JsonDoc::describe(other));
                mask = static_cast<std::uint16_t>(mask | category(o));
            }
            m.masks_[static_cast<std::size_t>(layer)] = mask;
        }
    }
    *this = std::move(m);
    return true;
}

int CollisionMatrix::layerOf(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

}  // namespace sidearm
