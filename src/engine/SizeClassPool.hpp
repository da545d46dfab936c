#pragma once
// Small blocks by size class: every size up to kLargest, rounded up to 8 bytes, has its own free list,
// fed from chunks that are never returned. Components come from here (Component's operator new): each
// costs its own size with no allocator header, and components of one kind made one after another sit
// side by side, so a loop over many objects' components of one kind reads consecutive memory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sidearm {

/// A size-class allocator. Not locked: components are made and deleted on the game thread only, as
/// objects are (their handles come from the unlocked HandleTable), and the pool is never shared wider.
class SizeClassPool final {
public:
    static constexpr std::size_t kGranule = 8, kLargest = 512;
    /// Blocks a size class's first chunk holds; each next one holds twice as many, up to kMaxChunk.
    static constexpr std::uint32_t kFirstChunk = 16, kMaxChunk = 128;

    SizeClassPool() = default;
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;

    /// The pool behind components. It is never destroyed, so a component that outlives the statics
    /// (one owned by a static, say) can still be freed at exit.
    static SizeClassPool& components();

    /// A block of n bytes, aligned to 8 (and to 16 when n is a multiple of 16, as an over-8-aligned
    /// type's size always is); larger than kLargest comes from the heap.
    void* allocate(std::size_t n);
    /// Give back a block from allocate(n), with the same n.
    void deallocate(void* p, std::size_t n) noexcept;

    /// The chunks taken from the heap so far.
    std::size_t chunks() const { return chunks_.size(); }

private:
    struct Free {
        Free* next;
    };
    struct SizeClass {
        Free* free = nullptr;
        std::uint32_t nextChunk = kFirstChunk;
    };
    static std::size_t classOf(std::size_t n) { return (n + kGranule - 1) / kGranule - 1; }
    void grow(std::size_t cls);

    std::array<SizeClass, kLargest / kGranule> classes_{};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

}  // namespace sidearm
