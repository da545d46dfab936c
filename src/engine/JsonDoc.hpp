#pragma once
// A compact, read-only JSON document for the scene loader. Members stay in file order and repeated keys
// are kept (so the loader can refuse them); containers hold a range of one pool and texts live in one
// buffer, so a parse makes few allocations. The lexing is the JSON library's.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sidearm {

/// A parsed JSON text.
class JsonDoc final {
public:
    /// The kinds of JSON value.
    enum class Kind : std::uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

    /// One value; as an object member it also carries its key.
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::int64_t integer = 0;   ///< Int
        std::uint64_t natural = 0;  ///< Uint (above the signed range)
        double number = 0;          ///< Int, Uint and Float alike
        std::string_view text;      ///< String: the text; Float: the number as written (owned by the document)
        std::string_view key;       ///< the key, when a member of an object (owned by the document)
        std::uint32_t first = 0;    ///< Array, Object: where the elements start in the pool
        std::uint32_t count = 0;    ///< Array, Object: how many

        /// Whether the value is an object.
        bool isObject() const { return kind == Kind::Object; }
        /// Whether the value is an array.
        bool isArray() const { return kind == Kind::Array; }
        /// Whether the value is text.
        bool isString() const { return kind == Kind::String; }
        /// Whether the value is true or false.
        bool isBool() const { return kind == Kind::Bool; }
        /// Whether the value is null.
        bool isNull() const { return kind == Kind::Null; }
        /// Whether the value is a number written without fraction or exponent.
        bool isInteger() const { return kind == Kind::Int || kind == Kind::Uint; }
        /// Whether the value is any number.
        bool isNumber() const { return isInteger() || kind == Kind::Float; }
    };

    /// Files above this size are refused before a byte is read.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
    /// Values (of any kind, at any depth) a document may hold; parsing stops at the next one.
    static constexpr std::size_t kMaxValues = std::size_t{1} << 22;

    /// Read a whole file into text. Only a regular file (or a link to one) of at most kMaxFileBytes
    /// is read; folders, devices and pipes are refused without opening them. When within names a
    /// folder, the file must lie inside it once links are followed. False with error set to what is
    /// wrong, for the caller to put after the file's name ("is a folder, not a file").
    static bool readFile(const std::string& path, std::string& text, std::string& error, const std::string& within = {});

    JsonDoc() = default;
    JsonDoc(const JsonDoc&) = delete;  // nodes view the document's own text buffer
    JsonDoc& operator=(const JsonDoc&) = delete;

    /// Parse text; false with error set to "line L, column C: not valid JSON: WHAT" on a syntax fault,
    /// or to "more than N values, ..." past maxValues.
    bool parse(std::string_view text, std::string& error, std::size_t maxValues = kMaxValues);
    /// The top value.
    const Node& root() const { return root_; }
    /// The elements of an array or the members of an object, in file order.
    std::span<const Node> items(const Node& n) const { return {pool_.data() + n.first, n.count}; }
    /// The first member with that key, or null.
    const Node* find(const Node& object, std::string_view key) const;
    /// A key that appears twice among an object's members, or null.
    const std::string_view* repeatedKey(const Node& object) const;
    /// How the value reads in an error: "1.5", "true", "text \"abc\"", "an array of 3", "an object".
    static std::string describe(const Node& n);

private:
    struct Builder;  // the parser's event handler
    std::string_view keep(const std::string& s);
    std::vector<Node> pool_;
    Node root_;
    // Every text and key. Reserved to the input's length up front, which always suffices (each is a
    // part of the input, and unescaping only shrinks), so the views into it stay put.
    std::string texts_;
};

}  // namespace sidearm
