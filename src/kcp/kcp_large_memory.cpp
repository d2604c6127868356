#include "kcp/kcp_large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t roundUpToLargePage(std::size_t bytes) {
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

// A mapping of whole large pages, aligned to one: the system's mapping is
// taken one large page longer and the ends outside the aligned part are
// given back.
void* mapLargePages(std::size_t length) {
    if (length > SIZE_MAX - kLargePage) return nullptr;
    const std::size_t taken = length + kLargePage;
    void* mapped = mmap(nullptr, taken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    const std::size_t head = aligned - start;
    if (head > 0) munmap(mapped, head);
    const std::size_t tail = taken - head - length;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* block = reinterpret_cast<void*>(aligned);
    // Only a wish: where the kernel has no large page to give, the block
    // gets plain pages.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

}  // namespace

namespace KCPLargeMemory {

void* allocate(std::size_t bytes) noexcept {
    if (!kTakesLargePages || bytes < kLargeBlock) return std::malloc(bytes > 0 ? bytes : 1);
    return mapLargePages(roundUpToLargePage(bytes));
}

void release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kTakesLargePages || bytes < kLargeBlock) {
        std::free(block);
        return;
    }
    munmap(block, roundUpToLargePage(bytes));
}

}  // namespace KCPLargeMemory
