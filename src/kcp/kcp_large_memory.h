#pragma once
// Memory for the buffers of a quarter megabyte and more that drawing and
// reading fill in one go: read windows, vertex arrays, screen points,
// pictures.
//
// Every page a process touches for the first time costs a trap into the
// kernel, and on virtual machines that trap is dear (about ten
// microseconds on the machine we measure on, where a 100 MB drawing spent a
// third of its time there).
// Blocks from KCPLargeMemory::allocate that reach kLargeBlock are taken
// straight from the system, aligned to 2 MB and marked for the kernel's
// large pages, which cost one trap per 2 MB where the kernel offers them
// and behave as plain pages where it does not. Smaller blocks come from the
// heap as usual.

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace KCPLargeMemory {

// Blocks from this size on are taken in large pages.
inline constexpr std::size_t kLargeBlock = std::size_t(256) << 10;

// Under AddressSanitizer every block comes from the heap, where the
// sanitizer sees overruns and leaks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kTakesLargePages = false;
#else
inline constexpr bool kTakesLargePages = true;
#endif

// Uninitialized memory for bytes bytes, aligned for any type; null when
// none can be had. Zero bytes give a valid block too.
void* allocate(std::size_t bytes) noexcept;

// Gives back a block from allocate, with the size it was asked for; null
// is accepted.
void release(void* block, std::size_t bytes) noexcept;

}  // namespace KCPLargeMemory

// A standard allocator over KCPLargeMemory, for vectors that may hold
// megabytes. Elements are constructed as by std::allocator (so resize
// clears new doubles), only the memory differs.
template <typename T>
class KCPLargeAllocator {
public:
    using value_type = T;

    KCPLargeAllocator() noexcept = default;
    template <typename U>
    KCPLargeAllocator(const KCPLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* block = KCPLargeMemory::allocate(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept {
        KCPLargeMemory::release(block, n * sizeof(T));
    }

    // Every instance hands out the same memory: blocks move freely between
    // vectors.
    friend bool operator==(const KCPLargeAllocator&, const KCPLargeAllocator&) noexcept {
        return true;
    }
};

// The vector that work arrays of drawing and reading use.
template <typename T>
using KCPLargeVector = std::vector<T, KCPLargeAllocator<T>>;
