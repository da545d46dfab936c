// Size-class free lists, fed a chunk at a time.
#include "engine/SizeClassPool.hpp"

#include <algorithm>
#include <new>

// Free blocks are poisoned under AddressSanitizer, so a component used after its deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define SIDEARM_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIDEARM_POOL_POISON 1
#endif
#endif
#ifdef SIDEARM_POOL_POISON
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace sidearm {

SizeClassPool& SizeClassPool::components() {
    // A union member is not destroyed with its union: the pool outlives every static that may hold a
    // component, and its chunks stay reachable, so a leak checker counts them as in use.
    union Immortal {
        Immortal() : pool() {}
        ~Immortal() {}
        SizeClassPool pool;
    };
    static Immortal holder;
    return holder.pool;
}

void* SizeClassPool::allocate(std::size_t n) {
    if (n > kLargest) return ::operator new(n);
    const std::size_t cls = classOf(n);
    SizeClass& c = classes_[cls];
    if (!c.free) grow(cls);
    Free* f = c.free;
    ASAN_UNPOISON_MEMORY_REGION(f, (cls + 1) * kGranule);
    c.free = f->next;
    return f;
}

void SizeClassPool::deallocate(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (n > kLargest) {
        ::operator delete(p);  // the unsized form: clang declares the sized one only when asked
        return;
    }
    const std::size_t cls = classOf(n);
    SizeClass& c = classes_[cls];
    // The block freed last is taken first: it is the likeliest still in the cache.
    Free* f = static_cast<Free*>(p);
    f->next = c.free;
    c.free = f;
    ASAN_POISON_MEMORY_REGION(f, (cls + 1) * kGranule);
}

void SizeClassPool::grow(std::size_t cls) {
    SizeClass& c = classes_[cls];
    const std::size_t size = (cls + 1) * kGranule, count = c.nextChunk;
    c.nextChunk = std::min(kMaxChunk, c.nextChunk * 2);
    // new[] of bytes is aligned for any type of that size, so a chunk starts on 16 bytes. Left
    // uninitialised, as the free list writes what it needs (the browser's C++ library has no
    // make_unique_for_overwrite).
    chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size * count]));
    std::byte* base = chunks_.back().get();
    // Taken in address order, so blocks handed out one after another sit one after another.
    for (std::size_t i = count; i-- > 0;) {
        Free* f = reinterpret_cast<Free*>(base + i * size);
        f->next = c.free;
        c.free = f;
    }
    ASAN_POISON_MEMORY_REGION(base, size * count);
}

}  // namespace sidearm
