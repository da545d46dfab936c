#pragma once
// Records of one kind, kept in chunks that never move: what every object or body has (objects, the physics
// bridge's body and fixture records) costs one slot of a chunk instead of a heap block of its own, with no
// allocator header, packed beside its neighbours, and a freed slot is the next one taken.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sidearm {

/// A pool of T with stable addresses. Chunks grow from a few slots to kMaxChunk, so a small scene pays
/// for little and what a large one holds spare is at most one small chunk. Its owner frees every T it made before the pool goes.
template <class T>
class Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// A new T made from args in a free slot.
    template <class... Args>
    T* make(Args&&... args) {
        if (!free_) grow();
        Slot* s = free_;
        free_ = s->next;
        ++size_;
        return std::construct_at(reinterpret_cast<T*>(s->bytes), std::forward<Args>(args)...);
    }

    /// Destroy t (made by this pool) and free its slot.
    void free(T* t) {
        std::destroy_at(t);
        Slot* s = reinterpret_cast<Slot*>(t);
        s->next = free_;
        free_ = s;
        --size_;
    }

    /// How many are taken.
    std::size_t size() const { return size_; }

    static constexpr std::size_t kFirstChunk = 16, kMaxChunk = 64;

private:
    union Slot {
        alignas(T) std::byte bytes[sizeof(T)];
        Slot* next;  // while free
    };
    void grow() {
        const std::size_t n = chunks_.empty() ? kFirstChunk : std::min(kMaxChunk, chunks_.back().count * 2);
        chunks_.push_back({std::make_unique<Slot[]>(n), n});
        Slot* slots = chunks_.back().slots.get();
        // Taken in address order, so records made one after another sit one after another.
        for (std::size_t i = n; i-- > 0;) {
            slots[i].next = free_;
            free_ = &slots[i];
        }
    }
    struct Chunk {
        std::unique_ptr<Slot[]> slots;
        std::size_t count;
    };

    std::vector<Chunk> chunks_;
    Slot* free_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace sidearm
