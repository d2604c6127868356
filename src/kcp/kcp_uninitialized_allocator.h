#pragma once
// An allocator whose vectors leave new elements of trivial types
// uninitialized when they grow (resize without a value): for large buffers
// that are filled from a file before they are read, where clearing them
// first would only write, and touch, every page twice. Its memory is the
// large-block memory of KCPLargeAllocator.

#include <new>
#include <type_traits>
#include <utility>

#include "kcp/kcp_large_memory.h"

template <typename T>
class KCPUninitializedAllocator : public KCPLargeAllocator<T> {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = KCPUninitializedAllocator<U>;
    };

    KCPUninitializedAllocator() noexcept = default;
    template <typename U>
    KCPUninitializedAllocator(const KCPUninitializedAllocator<U>&) noexcept {}

    // Default-initialized: nothing at all for trivial types.
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
