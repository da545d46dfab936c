#pragma once
// Generation-checked references: a Ref to a removed object or component reads as none.
#include <cstdint>
#include <type_traits>

#include "host/Expect.hpp"

namespace sidearm {

class Object;
class Component;

/// A slot in the engine's handle table and the generation it had when the target was made.
struct Handle {
    std::uint32_t slot = 0;  ///< 0 is never used, so a default handle is dead
    std::uint32_t gen = 0;   ///< bumped when the slot's object is removed
    /// Same slot and generation.
    friend bool operator==(Handle, Handle) = default;
};

namespace detail {
/// The generation of every slot of the engine's handle table, kept by the table itself. Read inline by
/// alive, which game code calls many times a frame.
struct HandleGenerations {
    const std::uint32_t* gen = nullptr;  ///< one per slot
    std::uint32_t size = 0;              ///< the number of slots
};
/// The process's handle generations.
extern HandleGenerations handleGenerations;
/// True while the object that got this handle has not been removed.
inline bool alive(Handle h) {
    const HandleGenerations& g = handleGenerations;
    return h.slot != 0 && h.slot < g.size && g.gen[h.slot] == h.gen;
}
/// The handle of an object.
Handle handleOf(const Object* o);
/// The handle of a component: that of its object.
Handle handleOf(const Component* c);
}  // namespace detail

/// A reference to an object or a component that the engine owns; none once the target is removed.
template <class T>
class Ref {
public:
    /// A reference to nothing.
    Ref() = default;
    /// A reference to nothing.
    Ref(std::nullptr_t) {}
    /// A reference to p (none when p is null).
    Ref(T* p) : ptr_(p), handle_(p ? detail::handleOf(p) : Handle{}) {}
    /// Converts from a reference to a derived kind.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    /// The target, or null when none or removed.
    T* get() const { return ptr_ && detail::alive(handle_) ? ptr_ : nullptr; }
    /// Whether the target exists.
    explicit operator bool() const { return get() != nullptr; }
    /// The target; check for none first (check builds stop on a dead or empty Ref).
    T* operator->() const { return target(); }
    /// The target; check for none first (check builds stop on a dead or empty Ref).
    T& operator*() const { return *target(); }
    /// Same living target (two nones are equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    /// Compares with a raw pointer; a removed target equals null.
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target() const {
        T* p = get();
        SIDEARM_EXPECT(p, "a Ref was followed to a removed target, or to none");
        return p;
    }
    T* ptr_ = nullptr;
    Handle handle_{};
};

}  // namespace sidearm
