// The table behind InternedString: one entry per distinct text held, dropped when its last holder goes.
#include "host/InternedString.hpp"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace sidearm {

class InternTable final {
public:
    using Entry = InternedString::Entry;

    // Never destroyed, like the component pool: an object held by a static may be freed after the
    // statics of this file are gone.
    static InternTable& instance() {
        union Immortal {
            Immortal() : table() {}
            ~Immortal() {}
            InternTable table;
        };
        static Immortal holder;
        return holder.table;
    }

    const Entry* acquire(std::string_view s) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(s);
        if (it == entries_.end()) it = entries_.insert(Entry{std::string(s)}).first;
        ++it->holders;
        return &*it;
    }

    void release(const Entry* e) {
        std::lock_guard lock(mutex_);
        if (--e->holders == 0) entries_.erase(entries_.find(std::string_view(e->text)));
    }

    std::uint32_t holders(const Entry* e) {
        std::lock_guard lock(mutex_);
        return e->holders;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
        std::size_t operator()(const Entry& e) const { return (*this)(std::string_view(e.text)); }
    };
    struct Same {
        using is_transparent = void;
        static std::string_view text(std::string_view s) { return s; }
        static std::string_view text(const Entry& e) { return e.text; }
        bool operator()(const auto& a, const auto& b) const { return text(a) == text(b); }
    };
    std::mutex mutex_;                               // holders may come and go on any thread
    std::unordered_set<Entry, Hash, Same> entries_;  // nodes never move, so entries are held by address
};

InternedString::InternedString(std::string_view s) : entry_(s.empty() ? nullptr : InternTable::instance().acquire(s)) {}

InternedString::~InternedString() {
    if (entry_) InternTable::instance().release(entry_);
}

InternedString& InternedString::operator=(InternedString&& o) noexcept {
    if (this != &o) {
        if (entry_) InternTable::instance().release(entry_);
        entry_ = o.entry_;
        o.entry_ = nullptr;
    }
    return *this;
}

std::uint32_t InternedString::holders() const { return entry_ ? InternTable::instance().holders(entry_) : 0; }

const std::string& InternedString::empty() {
    static const std::string none;
    return none;
}

}  // namespace sidearm
