// Builds the compact document from the JSON library's parse events. Finished containers move their
// elements from the build stack to the end of the pool in one block, so every container is one range.
#include "engine/JsonDoc.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/Expect.hpp"
#include "host/Log.hpp"

namespace sidearm {

using json = nlohmann::json;

struct JsonDoc::Builder final {
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit Builder(JsonDoc& d) : doc(d) {}

    JsonDoc& doc;
    std::vector<Node> stack;         // values of the open containers, in order
    std::vector<std::size_t> opens;  // where each open container's values start on the stack
    std::vector<Node> containers;    // the open containers themselves
    std::string_view pendingKey;     // the key of the member being read
    std::string error;

    // Every value counts against the cap, so a hostile file stops long before memory runs out.
    bool counted() {
        if (++values <= maxValues) return true;
        tooMany = true;
        return false;
    }
    void push(Node n) {
        if (!containers.empty() && containers.back().isObject()) n.key = pendingKey;
        stack.push_back(std::move(n));
    }
    bool open(Kind k) {
        if (!counted()) return false;
        Node n;
        n.kind = k;
        if (!containers.empty() && containers.back().isObject()) n.key = pendingKey;
        containers.push_back(std::move(n));
        opens.push_back(stack.size());
        return true;
    }
    bool close() {
        Node n = std::move(containers.back());
        containers.pop_back();
        std::size_t from = opens.back();
        opens.pop_back();
        n.first = static_cast<std::uint32_t>(doc.pool_.size());
        n.count = static_cast<std::uint32_t>(stack.size() - from);
        std::move(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end(), std::back_inserter(doc.pool_));
        stack.resize(from);
        stack.push_back(std::move(n));
        return true;
    }

    bool null() {
        if (!counted()) return false;
        push({});
        return true;
    }
    bool boolean(bool v) {
        if (!counted()) return false;
        Node n;
        n.kind = Kind::Bool;
        n.boolean = v;
        push(std::move(n));
        return true;
    }
    bool number_integer(number_integer_t v) {
        if (!counted()) return false;
        Node n;
        n.kind = Kind::Int;
        n.integer = v;
        n.number = static_cast<double>(v);
        push(std::move(n));
        return true;
    }
    bool number_unsigned(number_unsigned_t v) {
        if (!counted()) return false;
        Node n;
        if (v <= static_cast<std::uint64_t>(INT64_MAX)) {
            n.kind = Kind::Int;
            n.integer = static_cast<std::int64_t>(v);
        } else {
            n.kind = Kind::Uint;
            n.natural = v;
        }
        n.number = static_cast<double>(v);
        push(std::move(n));
        return true;
    }
    bool number_float(number_float_t v, const string_t& written) {
        if (!counted()) return false;
        Node n;
        n.kind = Kind::Float;
        n.number = v;
        n.text = doc.keep(written);
        push(std::move(n));
        return true;
    }
    bool string(string_t& v) {
        if (!counted()) return false;
        Node n;
        n.kind = Kind::String;
        n.text = doc.keep(v);
        push(std::move(n));
        return true;
    }
    bool binary(binary_t&) { return false; }  // never produced by JSON text
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool key(string_t& k) {
        pendingKey = doc.keep(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        position = at;
        return false;
    }
    std::size_t position = 0;
    std::size_t values = 0, maxValues = kMaxValues;
    bool tooMany = false;
};

bool JsonDoc::parse(std::string_view text, std::string& error, std::size_t maxValues) {
    pool_.clear();
    root_ = {};
    texts_.clear();
    texts_.reserve(text.size());
    Builder b(*this);
    b.maxValues = maxValues;
    b.stack.reserve(64);
    pool_.reserve(std::min(text.size() / 16, maxValues));
    bool ok = json::sax_parse(text.begin(), text.end(), &b);
    if (b.tooMany) {
        error = "more than " + std::to_string(maxValues) + " values, the most a file may hold";
        pool_.clear();
        return false;
    }
    if (!ok || b.stack.size() != 1) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line 3, column 14: WHAT".
        std::string what = b.error.empty() ? "incomplete text" : b.error;
        std::string where;
        if (auto p = what.find("parse error at "); p != std::string::npos) {
            what = what.substr(p + 15);
            if (auto c = what.find(": "); c != std::string::npos) {
                where = what.substr(0, c) + ": ";
                what = what.substr(c + 2);
            }
        } else {
            // Errors such as a number out of range carry no position in their text; count it out.
            if (auto c = what.find("] "); c != std::string::npos) what = what.substr(c + 2);
            std::size_t at = std::min(b.position, text.size());
            std::size_t start = at == 0 ? 0 : at - 1;
            std::size_t line =
                1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
            std::size_t nl = start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
            std::size_t column = nl == std::string_view::npos ? start + 1 : start - nl;
            where = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
        }
        error = where + "not valid JSON: " + Log::printable(what);
        return false;
    }
    root_ = std::move(b.stack.front());
    return true;
}

std::string_view JsonDoc::keep(const std::string& s) {
    SIDEARM_EXPECT(texts_.size() + s.size() <= texts_.capacity(), "a JSON text outgrew the room reserved for it");
    std::size_t at = texts_.size();
    texts_.append(s);
    return {texts_.data() + at, s.size()};
}

const JsonDoc::Node* JsonDoc::find(const Node& object, std::string_view key) const {
    for (const Node& m : items(object))
        if (m.key == key) return &m;
    return nullptr;
}

const std::string_view* JsonDoc::repeatedKey(const Node& object) const {
    auto members = items(object);
    if (members.size() <= 24) {
        for (std::size_t i = 1; i < members.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (members[i].key == members[j].key) return &members[i].key;
        return nullptr;
    }
    std::vector<const std::string_view*> keys;
    keys.reserve(members.size());
    for (const Node& m : members) keys.push_back(&m.key);
    std::stable_sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (*keys[i] == *keys[i - 1]) return keys[i];
    return nullptr;
}

std::string JsonDoc::describe(const Node& n) {
    switch (n.kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return n.boolean ? "true" : "false";
        case Kind::Int: return std::to_string(n.integer);
        case Kind::Uint: return std::to_string(n.natural);
        case Kind::Float: return std::string(n.text);
        case Kind::String: return "text " + Log::quoted(n.text, 44);
        case Kind::Array: return "an array of " + std::to_string(n.count);
        case Kind::Object: return "an object";
    }
    return "something else";
}

bool JsonDoc::readFile(const std::string& path, std::string& text, std::string& error, const std::string& within) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Asking first never opens the file: a pipe would block the open, a folder would read as garbage.
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        error = "cannot be read (no such file)";
        return false;
    }
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (fs::is_directory(st)) {
        error = "is a folder, not a file";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = "is not a regular file";
        return false;
    }
    if (!within.empty()) {
        // Content is one tree: a link that leads out of it would let a level read any file on the machine.
        const fs::path root = fs::canonical(within, ec);
        const fs::path real = ec ? fs::path() : fs::canonical(path, ec);
        const fs::path rel = ec ? fs::path() : real.lexically_relative(root);
        if (ec || rel.empty() || *rel.begin() == "..") {
            error = "leads outside the content folder " + within;
            return false;
        }
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes >> 20) +
                " MiB a file may hold";
        return false;
    }
    // Read with the C library's streams: a file stream of the C++ library builds its locale first, which
    // touched more of that library's pages than every other part of a start did.
    text.assign(static_cast<std::size_t>(size), '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const bool whole = in && std::fread(text.data(), 1, text.size(), in) == text.size();
    if (in) std::fclose(in);
    if (!whole) {
        error = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace sidearm
