// The inline-first list of an object's components.
#include "host/ComponentList.hpp"

#include <algorithm>
#include <utility>

#include "host/Component.hpp"

namespace sidearm {

ComponentList::~ComponentList() {
    clear();
    if (spilled()) std::allocator<value_type>().deallocate(heap_, capacity_);
}

void ComponentList::push_back(value_type c) {
    if (size_ == capacity_) grow(std::size_t{capacity_} * 2);
    std::construct_at(data() + size_, std::move(c));
    ++size_;
}

void ComponentList::reserve(std::size_t n) {
    if (n > capacity_) grow(n);
}

void ComponentList::clear() {
    // In the order added, as the object's components have always gone; each owner is emptied before its
    // component goes, so a destructor that looks at the list finds no dangling pointer.
    value_type* d = data();
    for (std::uint32_t i = 0; i < size_; ++i) d[i].reset();
    std::destroy_n(d, size_);
    size_ = 0;
}

void ComponentList::grow(std::size_t n) {
    value_type* to = std::allocator<value_type>().allocate(n);
    value_type* from = data();
    std::uninitialized_move_n(from, size_, to);
    std::destroy_n(from, size_);
    if (spilled()) std::allocator<value_type>().deallocate(heap_, capacity_);
    heap_ = to;
    capacity_ = static_cast<std::uint32_t>(n);
}

}  // namespace sidearm
