#pragma once
// An object's components, owned in the order added. Most objects have three or fewer, which sit in the
// object itself; only a longer list takes a heap block, so making an object costs no allocation for
// its list and a loop over its components reads the object's own cache lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace sidearm {

class Component;

/// The owning list behind Object::components(): indexable, iterable, and growing only at its end.
class ComponentList final {
public:
    /// What an element is: the owner of one component.
    using value_type = std::unique_ptr<Component>;
    /// How many fit without a heap block.
    static constexpr std::uint32_t kInline = 3;

    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    /// The number of components.
    std::size_t size() const { return size_; }
    /// Whether there are none.
    bool empty() const { return size_ == 0; }
    /// The i-th component added (i < size()).
    const value_type& operator[](std::size_t i) const { return data()[i]; }
    /// The first, for range-for.
    const value_type* begin() const { return data(); }
    /// Past the last, for range-for.
    const value_type* end() const { return data() + size_; }

    /// Append c; elements move only when the list first outgrows the object or its block.
    void push_back(value_type c);
    /// Make room for n without moving again while they are added.
    void reserve(std::size_t n);
    /// Delete every component, first added first, and keep the room.
    void clear();

private:
    bool spilled() const { return capacity_ > kInline; }
    const value_type* data() const { return spilled() ? heap_ : std::launder(reinterpret_cast<const value_type*>(inline_)); }
    value_type* data() { return spilled() ? heap_ : std::launder(reinterpret_cast<value_type*>(inline_)); }
    void grow(std::size_t n);

    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
    union {
        alignas(value_type) std::byte inline_[kInline * sizeof(value_type)];
        value_type* heap_;  // once capacity_ passes kInline
    };
};

}  // namespace sidearm
