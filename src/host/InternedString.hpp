#pragma once
// Text that many holders share: objects' names and tags repeat a handful of words ("Enemy", "Bullet",
// "Ground") over thousands of objects, so each holds a pointer to one shared, immutable, counted copy
// instead of a string of its own.
#include <cstdint>
#include <string>
#include <string_view>

namespace sidearm {

/// An immutable string held by reference into a process-wide table; "" holds nothing.
class InternedString final {
public:
    /// The empty string.
    InternedString() = default;
    /// The shared copy of s (made if none holds s yet).
    explicit InternedString(std::string_view s);
    ~InternedString();
    /// Takes o's copy; o reads "" after.
    InternedString(InternedString&& o) noexcept : entry_(o.entry_) { o.entry_ = nullptr; }
    /// Takes o's copy, letting go of this one's.
    InternedString& operator=(InternedString&& o) noexcept;
    InternedString(const InternedString&) = delete;
    InternedString& operator=(const InternedString&) = delete;

    /// The text.
    const std::string& str() const { return entry_ ? entry_->text : empty(); }
    /// How many hold the same text as this one (0 for "", which is not counted).
    std::uint32_t holders() const;

private:
    friend class InternTable;
    struct Entry {
        std::string text;
        mutable std::uint32_t holders = 0;  // changed under the table's lock
    };
    static const std::string& empty();
    const Entry* entry_ = nullptr;
};

}  // namespace sidearm
